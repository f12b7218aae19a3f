#pragma once
// A command's arguments: positional words and "--name value" options, each option at most
// once. Anything else is a usage error.
#include <map>
#include <optional>
#include <set>
#include <string>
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

// A whole non-negative decimal number; what names it goes into the usage error.
size_t parse_count(const std::string& text, const std::string& what);
