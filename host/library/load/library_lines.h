#pragma once
// The lines of a library text: how they end, and how a message names one.
#include <cstddef>
#include <string>
#include <string_view>

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// The bytes before a line feed that a line may hold: far more than any row of tags, while a few
// threads that each hold such a line (twice, as it grows) stay far inside a 32-bit process.
constexpr size_t longest_line_bytes = size_t{16} << 20;
constexpr const char* too_long_line = "the line is longer than 16 MiB, the longest that host.exe reads";
constexpr const char* line_with_nul = "the line holds a NUL byte, which no text can hold";
constexpr const char* line_not_utf8 = "text is not valid UTF-8";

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
