/*
 * Splits a command's words into positional ones and option values in a single pass, turning misuse
 * into a usage_error. A command constructs it with the options it accepts, then checks the
 * positional count before reading those words by index.
 */
#include "command_arguments.h"

#include "command.h"

command_arguments::command_arguments(const std::vector<std::string>& arguments,
                                     const std::set<std::string>& options_with_value) {
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        if (word.size() < 2 || word.compare(0, 2, "--") != 0) {
            m_positional.push_back(word);
            continue;
        }
        if (!options_with_value.count(word)) throw usage_error("unknown option " + word);
        if (i + 1 == arguments.size()) throw usage_error("option " + word + " needs a value");
        // The next word is taken as the value even if it starts with "--"; emplace refuses a name
        // already stored, which tells a repeat.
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

size_t parse_count(const std::string& text, const std::string& what) {
    // At most nine digits, so the largest value, 999999999, fits a 32-bit unsigned long and stoul
    // cannot overflow.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        throw usage_error("bad " + what + " \"" + text + "\": not a whole number");
    return std::stoul(text);
}
