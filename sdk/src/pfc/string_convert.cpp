/*
 * Converts text between UTF-8 and UTF-16 and checks UTF-8 for validity. One decoder does the
 * reading for the check and for both directions into UTF-16, so they agree on what is malformed
 * and differ only in the answer: a length of 0, false, an empty optional, or U+FFFD in the text.
 * The decoder moves its index only on success, and the loops rely on this to step over a bad byte
 * themselves. The way back to UTF-8 joins surrogate pairs and writes U+FFFD for a lone one.
 */
#include "pfc/string_convert.h"

#include <cstdint>

namespace {

// Decodes one UTF-8 sequence at text[i]; answers false for a malformed one (overlong forms,
// surrogates and values above U+10FFFF included).
bool decode_utf8(std::string_view text, size_t& i, char32_t& out) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        out = lead;
        i += 1;
        return true;
    }
    size_t length;
    char32_t value, minimum;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return false;
    }
    // i is inside the text here, so the subtraction can't wrap. A sequence cut off by the end of
    // the text fails before its missing bytes are read.
    if (text.size() - i < length) return false;
    for (size_t k = 1; k < length; ++k) {
        const unsigned char c = byte(i + k);
        if ((c & 0xC0) != 0x80) return false;
        value = (value << 6) | (c & 0x3F);
    }
    // The minimum catches overlong forms: C0 80 decodes to 0, which is below the 0x80 that two
    // bytes must reach.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    out = value;
    i += length;
    return true;
}

// Takes only code points that the decoder passed or U+FFFD. Above 0xFFFF it writes a pair: U+1F600
// leaves 0xF600, whose upper bits 0x3D give D83D and lower ten bits 0x200 give DE00.
void append_utf16(std::wstring& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(static_cast<wchar_t>(c));
    } else {
        c -= 0x10000;
        out.push_back(static_cast<wchar_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<wchar_t>(0xDC00 + (c & 0x3FF)));
    }
}

}  // namespace

// i must be below text.size(), as the lead byte is read unchecked. 0 means malformed, since a
// valid sequence has at least one byte.
size_t pfc::utf8_sequence_length(std::string_view text, size_t i) {
    size_t end = i;
    char32_t c;
    return decode_utf8(text, end, c) ? end - i : 0;
}

bool pfc::is_utf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const size_t length = utf8_sequence_length(text, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::optional<std::wstring> pfc::utf16_from_utf8_strict(std::string_view text) {
    std::wstring out;
    // Enough for any input: no sequence gives more UTF-16 units than it has bytes (four bytes give
    // two).
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t c;
        if (!decode_utf8(text, i, c)) return std::nullopt;
        append_utf16(out, c);
    }
    return out;
}

std::wstring pfc::utf16_from_utf8(std::string_view text) {
    std::wstring out;
    utf16_append_from_utf8(out, text);
    return out;
}

void pfc::utf16_append_from_utf8(std::wstring& out, std::string_view text) {
    out.reserve(out.size() + text.size());
    for (size_t i = 0; i < text.size();) {
        // A run of ASCII, most of most texts, is one character a byte and needs no decoding.
        // Copied in place: appending from the bytes' iterators would build a temporary text, an
        // allocation per call where callers reuse out to avoid them.
        const size_t ascii_start = i, start = out.size();
        while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
        out.resize(start + (i - ascii_start));
        for (size_t k = ascii_start; k < i; ++k) out[start + (k - ascii_start)] = static_cast<wchar_t>(text[k]);
        if (i == text.size()) break;
        char32_t c;
        if (!decode_utf8(text, i, c)) {
            // Only the lead byte is given up and decoding resumes at the next one, so E2 82 before
            // an 'A' gives two U+FFFD and the 'A' survives.
            c = 0xFFFD;
            ++i;
        }
        append_utf16(out, c);
    }
}

std::string pfc::utf8_from_utf16(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = static_cast<uint16_t>(text[i]);
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // Takes the low surrogate too, hence the ++i: D83D DE00 gives 0x10000 + 0xF400 + 0x200
            // = U+1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<uint16_t>(text[++i]) - 0xDC00);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;  // a lone surrogate
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}
