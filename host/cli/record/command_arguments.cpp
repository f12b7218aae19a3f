/*
 * Splits a command's words into positional ones and options with values, and reads whole numbers
 * from text. The constructor does the splitting and refuses bad options at once; how many
 * positional words there must be is checked separately, by expect_positional. Numbers go through
 * read_count, which reports a problem as text, and parse_count, which turns that into a usage
 * error.
 */
#include "command_arguments.h"

#include <algorithm>
#include <charconv>

#include "command.h"

command_arguments::command_arguments(const std::vector<std::string>& arguments,
                                     const std::set<std::string>& options_with_value) {
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        // A single dash does not make an option: "-" and "-5" are positional.
        if (word.size() < 2 || word.compare(0, 2, "--") != 0) {
            m_positional.push_back(word);
            continue;
        }
        if (!options_with_value.count(word)) {
            refuse_misplaced_host_option(word);
            throw usage_error("unknown option " + word);
        }
        // The next word is the value whatever it looks like, even one that begins with "--".
        if (i + 1 == arguments.size()) throw usage_error("option " + word + " needs a value");
        if (!m_options.emplace(word, arguments[++i]).second) throw usage_error("option " + word + " given twice");
    }
}

std::optional<std::string> command_arguments::option(const std::string& name) const {
    auto found = m_options.find(name);
    if (found == m_options.end()) return std::nullopt;
    return found->second;
}

void command_arguments::expect_positional(size_t count, const char* expected) const {
    if (m_positional.size() < count) throw usage_error(std::string("missing ") + expected);
    if (m_positional.size() > count) throw usage_error("unexpected argument " + m_positional[count]);
}

count_reading read_count(std::string_view text) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
        return {std::nullopt, "not a whole number"};
    // For "000" the search finds nothing and min turns npos into the size, which leaves no digits:
    // the value is 0. "007" leaves "7".
    const std::string_view digits = text.substr(std::min(text.find_first_not_of('0'), text.size()));
    if (digits.empty()) return {0, {}};
    unsigned long long value = 0;
    // Zeros are gone by now, so more than ten digits is too large for certain, and ten always fit
    // the 64-bit value: 2147483648 parses and is then refused by the comparison.
    if (digits.size() > 10 || std::from_chars(digits.data(), digits.data() + digits.size(), value).ec != std::errc() ||
        value > largest_count)
        return {std::nullopt, "too large, the largest is " + std::to_string(largest_count)};
    return {static_cast<size_t>(value), {}};
}

size_t parse_count(const std::string& text, const std::string& what) {
    const count_reading count = read_count(text);
    if (!count.value) throw usage_error("bad " + what + " \"" + text + "\": " + count.problem);
    return *count.value;
}
