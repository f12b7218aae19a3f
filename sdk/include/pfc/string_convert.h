#pragma once
// UTF-8 <-> UTF-16 for the Windows calls; everything else stays UTF-8.
#include <optional>
#include <string>
#include <string_view>

namespace pfc {

// Strict conversion: nullopt when the text is not well-formed UTF-8.
std::optional<std::wstring> utf16_from_utf8_strict(std::string_view text);
// Lenient conversion for display: a malformed sequence becomes U+FFFD.
std::wstring utf16_from_utf8(std::string_view text);
// The same, appended to out (which keeps its storage).
void utf16_append_from_utf8(std::wstring& out, std::string_view text);
std::string utf8_from_utf16(std::wstring_view text);
// The length of the well-formed UTF-8 sequence that starts at text[i], or 0 for a malformed one.
size_t utf8_sequence_length(std::string_view text, size_t i);
// Whether the text is well-formed UTF-8, without converting it.
bool is_utf8(std::string_view text);

}  // namespace pfc
