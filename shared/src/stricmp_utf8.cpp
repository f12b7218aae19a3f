/*
 * Compares two UTF-8 texts without regard to case and answers -1, 0 or 1. Each step decodes one
 * code point from either side, lowers both and stops at the first difference; if one text runs out
 * first, it orders first. A malformed sequence costs one byte at a time, so decoding moves on at
 * every step and the loop ends.
 */
#include <cstdint>
#include <cstring>

#include "shared.h"

namespace {

// Past every code point, so that a malformed byte orders after all text and equals only itself.
constexpr uint32_t malformed_base = 0x110000;

// Reads the code point at text[i] (within length) and steps over it.
uint32_t next_code_point(const unsigned char* text, size_t length, size_t& i) {
    const unsigned char lead = text[i];
    size_t extra;
    uint32_t value, minimum;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, value = lead & 0x07, minimum = 0x10000;
    } else {
        ++i;
        return malformed_base + lead;
    }
    // The text ends inside the sequence: a two-byte lead as the last byte leaves 1 <= 1.
    if (length - i <= extra) {
        ++i;
        return malformed_base + lead;
    }
    for (size_t k = 1; k <= extra; ++k) {
        const unsigned char c = text[i + k];
        if ((c & 0xC0) != 0x80) {
            ++i;
            return malformed_base + lead;
        }
        value = (value << 6) | (c & 0x3F);
    }
    // Refuses overlong forms, surrogates and values past Unicode: C0 80 decodes to 0, below its
    // minimum of 0x80.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++i;
        return malformed_base + lead;
    }
    i += extra + 1;
    return value;
}

uint32_t lower_case(uint32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
    // The values for malformed bytes, from 0x110000 up, also leave here unchanged.
    if (c >= 0x10000) return c;  // Windows maps no letter case outside the basic plane
    wchar_t unit = static_cast<wchar_t>(c);
    CharLowerBuffW(&unit, 1);
    return unit;
}

}  // namespace

int stricmp_utf8_ex(const char* a, size_t a_length, const char* b, size_t b_length) {
    a_length = pfc::strlen_max(a, a_length);
    b_length = pfc::strlen_max(b, b_length);
    const auto* x = reinterpret_cast<const unsigned char*>(a);
    const auto* y = reinterpret_cast<const unsigned char*>(b);
    size_t i = 0, j = 0;
    while (i < a_length && j < b_length) {
        const uint32_t cx = lower_case(next_code_point(x, a_length, i));
        const uint32_t cy = lower_case(next_code_point(y, b_length, j));
        if (cx != cy) return cx < cy ? -1 : 1;
    }
    if (i < a_length) return 1;
    if (j < b_length) return -1;
    return 0;
}

int stricmp_utf8(const char* a, const char* b) { return stricmp_utf8_ex(a, pfc::infinite_size, b, pfc::infinite_size); }
