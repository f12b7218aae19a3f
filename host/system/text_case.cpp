/*
 * Maps letter case in two ways. Text of ASCII bytes only is changed in pieces on the stack and
 * handed to the receiver piece by piece; one byte of 0x80 or more sends the whole text through
 * UTF-16 and back.
 */
#include "text_case.h"

#include <windows.h>

#include <algorithm>

#include "pfc/string_convert.h"

namespace {

bool is_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char ascii_in_case(char c, letter_case wanted) {
    if (wanted == letter_case::lower && c >= 'A' && c <= 'Z') return char(c - 'A' + 'a');
    if (wanted == letter_case::upper && c >= 'a' && c <= 'z') return char(c - 'a' + 'A');
    return c;
}

}  // namespace

void append_in_case(pfc::string_receiver& out, std::string_view text, letter_case wanted) {
    if (is_ascii(text)) {
        // A longer text takes several rounds: 600 bytes go out as 256, 256 and 88.
        char chunk[256];
        while (!text.empty()) {
            const size_t n = std::min(text.size(), sizeof chunk);
            for (size_t i = 0; i < n; ++i) chunk[i] = ascii_in_case(text[i], wanted);
            out.add_string(chunk, n);
            text.remove_prefix(n);
        }
        return;
    }
    std::wstring wide = pfc::utf16_from_utf8(text);
    if (!wide.empty()) {
        const DWORD length = static_cast<DWORD>(wide.size());
        if (wanted == letter_case::lower) {
            CharLowerBuffW(wide.data(), length);
        } else {
            CharUpperBuffW(wide.data(), length);
        }
    }
    const std::string mapped = pfc::utf8_from_utf16(wide);
    out.add_string(mapped.data(), mapped.size());
}

// Bytes of multi-byte characters are 0x80 or more, so they pass unchanged.
std::string lower_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = ascii_in_case(c, letter_case::lower);
    return out;
}
