/*
 * Writes a GUID in its braced form and reads it back. Reading checks the length, braces and dashes
 * first, then the hex digits group by group, and gives nullopt at the first mismatch. The hint for
 * missing braces adds them and tries the same parser.
 */
#include "guid_text.h"

#include <cstdio>

std::string guid_text(const GUID& guid) {
    // 38 characters and the closing NUL.
    char text[39];
    std::snprintf(text, sizeof(text), "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned long>(guid.Data1), guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1],
                  guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return text;
}

std::optional<GUID> parse_guid_text(std::string_view text) {
    // The length comes first: front and back need a text that is not empty, and the fixed
    // positions below all lie within 38 characters.
    if (text.size() != 38 || text.front() != '{' || text.back() != '}') return std::nullopt;
    for (size_t dash : {9, 14, 19, 24})
        if (text[dash] != '-') return std::nullopt;
    // Takes digits only, so a sign, a space or "0x" inside a group makes the text no GUID.
    const auto hex = [&](size_t at, size_t digits, unsigned long& out) {
        out = 0;
        for (size_t i = at; i < at + digits; ++i) {
            const char c = text[i];
            const int value = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (value < 0) return false;
            out = out * 16 + static_cast<unsigned long>(value);
        }
        return true;
    };
    GUID guid = {};
    unsigned long value;
    if (!hex(1, 8, value)) return std::nullopt;
    guid.Data1 = value;
    if (!hex(10, 4, value)) return std::nullopt;
    guid.Data2 = static_cast<unsigned short>(value);
    if (!hex(15, 4, value)) return std::nullopt;
    guid.Data3 = static_cast<unsigned short>(value);
    // The first two bytes are the fourth group; position 24 is a dash, so the other six start at
    // 25.
    const size_t byte_at[8] = {20, 22, 25, 27, 29, 31, 33, 35};  // where the last eight bytes stand
    for (size_t i = 0; i < 8; ++i) {
        if (!hex(byte_at[i], 2, value)) return std::nullopt;
        guid.Data4[i] = static_cast<unsigned char>(value);
    }
    return guid;
}

std::optional<std::string> missing_braces_hint(std::string_view text) {
    // A text that already has braces gets a second pair, is too long to parse and so yields no
    // hint.
    const std::string braced = "{" + std::string(text) + "}";
    if (!parse_guid_text(braced)) return std::nullopt;
    return "a GUID goes in braces, " + braced;
}
