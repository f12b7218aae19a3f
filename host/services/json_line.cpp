/*
 * Builds JSON text piece by piece. json_string() quotes and escapes a value and replaces malformed
 * UTF-8, and the json_object methods append name and value pairs to m_members in call order. They
 * return the object itself so that calls can be chained.
 */
#include "json_line.h"

#include <cstdio>

namespace {

// The length of the valid UTF-8 sequence at text[i], or 0.
size_t utf8_sequence_length(std::string_view text, size_t i) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    size_t length;
    unsigned long minimum;
    unsigned long value;
    // Each branch sets the sequence length, the smallest value that needs that length, and the
    // payload bits of the lead byte. C0 and C1 are left out because they could only begin overlong
    // forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, minimum = 0x80, value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, minimum = 0x800, value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, minimum = 0x10000, value = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        const unsigned char next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: C3 A9 starts with 3 and becomes (3 << 6) | 0x29 =
        // 0xE9.
        value = (value << 6) | (next & 0x3F);
    }
    // Refuses overlong forms, surrogates and values past the Unicode range: E0 80 80 gives 0, ED
    // A0 80 gives 0xD800 and F4 90 80 80 gives 0x110000.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

std::string json_string(std::string_view text) {
    std::string out = "\"";
    out.reserve(text.size() + 2);
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const size_t length = utf8_sequence_length(text, i);
            if (length) {
                out.append(text.substr(i, length));
                i += length;
            } else {
                // U+FFFD in UTF-8. Just one byte is skipped, so a valid character right after the
                // bad byte is kept: E2 82 41 gives two replacements and then A.
                out += "\xEF\xBF\xBD";
                ++i;
            }
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += static_cast<char>(c);
                }
        }
        ++i;
    }
    return out + "\"";
}

// Writes the comma before each member but the first, so a value must follow every call. Repeated
// names are not detected.
void json_object::key(std::string_view name) {
    if (!m_members.empty()) m_members += ',';
    m_members += json_string(name);
    m_members += ':';
}

json_object& json_object::text(std::string_view name, std::string_view value) {
    key(name);
    m_members += json_string(value);
    return *this;
}

json_object& json_object::number(std::string_view name, long long value) {
    key(name);
    m_members += std::to_string(value);
    return *this;
}

json_object& json_object::flag(std::string_view name, bool value) {
    key(name);
    m_members += value ? "true" : "false";
    return *this;
}

json_object& json_object::number_or_null(std::string_view name, std::optional<long long> value) {
    // number() writes the key itself, so key() is called here just for the null case.
    if (value) return number(name, *value);
    key(name);
    m_members += "null";
    return *this;
}

json_object& json_object::texts(std::string_view name, const std::vector<std::string>& values) {
    key(name);
    m_members += '[';
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) m_members += ',';
        m_members += json_string(values[i]);
    }
    m_members += ']';
    return *this;
}

json_object& json_object::object(std::string_view name, const json_object& value) {
    key(name);
    // Appended without quotes or escaping, as it is JSON already. The text is copied now, so later
    // additions to value do not show up here.
    m_members += value.line();
    return *this;
}
