#pragma once
// A command's arguments: positional words and "--name value" options, each option at most
// once. Anything else is a usage error.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class command_arguments {
public:
    command_arguments(const std::vector<std::string>& arguments, const std::set<std::string>& options_with_value);

    const std::vector<std::string>& positional() const { return m_positional; }
    // The value of --name, when given.
    std::optional<std::string> option(const std::string& name) const;
    // Exactly count positional words, else a usage error naming what is expected.
    void expect_positional(size_t count, const char* expected) const;

private:
    std::vector<std::string> m_positional;
    std::map<std::string, std::string> m_options;
};

// The largest number that a count, row or position may be: the host hands them on as int.
constexpr size_t largest_count = 2147483647;

// A whole non-negative decimal number up to largest_count (leading zeros allowed), or why
// the text is none.
struct count_reading {
    std::optional<size_t> value;
    std::string problem;  // "not a whole number" or "too large, the largest is ..."
};
count_reading read_count(std::string_view text);

// read_count's number; otherwise the usage error `bad WHAT "TEXT": PROBLEM`.
size_t parse_count(const std::string& text, const std::string& what);
