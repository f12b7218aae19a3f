#include "runner/launch_text.h"

#include <algorithm>

#include "pfc/string_convert.h"

namespace {
constexpr size_t longest_command_line = 32767 - 1;  // UTF-16 characters, without the zero
}

std::optional<std::vector<wchar_t>> make_launch_text(std::string_view command_line) {
    const std::optional<std::wstring> wide = pfc::utf16_from_utf8_strict(command_line);
    if (!wide) return std::nullopt;
    const auto end = std::find(wide->begin(), wide->end(), L'\0');
    if (end - wide->begin() > std::ptrdiff_t(longest_command_line)) return std::nullopt;
    std::vector<wchar_t> text(wide->begin(), end);
    text.push_back(L'\0');
    return text;
}
