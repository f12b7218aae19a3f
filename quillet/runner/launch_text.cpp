/*
 * Converts a command line to UTF-16 and holds it against the length limit. Both public functions
 * use the same conversion and the same limit, so a refusal and its explanation cannot disagree.
 */
#include "runner/launch_text.h"

#include <algorithm>

#include "pfc/string_convert.h"

namespace {

// A text of 32,766 passes and becomes 32,767 with its zero. Units are counted, so a surrogate pair
// counts as two.
constexpr size_t longest_command_line = 32767 - 1;  // UTF-16 characters, without the zero

// The command line in UTF-16 up to its first zero; nothing for malformed UTF-8.
std::optional<std::wstring> wide_command_line(std::string_view command_line) {
    std::optional<std::wstring> wide = pfc::utf16_from_utf8_strict(command_line);
    // Cut before anything is measured, so text behind a zero does not count towards the limit.
    if (wide) wide->erase(std::find(wide->begin(), wide->end(), L'\0'), wide->end());
    return wide;
}

}  // namespace

std::optional<std::vector<wchar_t>> make_launch_text(std::string_view command_line) {
    const std::optional<std::wstring> wide = wide_command_line(command_line);
    if (!wide || wide->size() > longest_command_line) return std::nullopt;
    std::vector<wchar_t> text(wide->begin(), wide->end());
    text.push_back(L'\0');
    return text;
}

std::string launch_text_too_long(std::string_view command_line) {
    const std::optional<std::wstring> wide = wide_command_line(command_line);
    if (!wide || wide->size() <= longest_command_line) return {};
    return "The command line is " + std::to_string(wide->size()) + " characters long; Windows takes at most " +
           std::to_string(longest_command_line) + ".\n";
}
