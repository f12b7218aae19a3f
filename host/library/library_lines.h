#pragma once
// The lines of a library text: how they end, and how a message names one.
#include <cstddef>
#include <string>
#include <string_view>

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

inline bool only_carriage_returns(std::string_view line) {
    return line.find_first_not_of('\r') == std::string_view::npos;
}

inline std::string_view without_carriage_return(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

inline std::string line_problem(const std::string& source, size_t line, const std::string& what) {
    return source + ": line " + std::to_string(line) + ": " + what;
}
