/*
 * Builds a JSON object as text. Each member call goes through key, which adds the comma, the
 * quoted name and the colon, and then appends its value to m_members; line() puts the braces
 * around the result. The calls return the object itself, so they chain.
 */
#include "json_line.h"

#include <cstdio>

#include "pfc/string_convert.h"

std::string json_string(std::string_view text) {
    std::string out = "\"";
    out.reserve(text.size() + 2);
    for (size_t i = 0; i < text.size();) {
        // Unsigned, as a plain char may be negative for bytes from 0x80 up and would then land in
        // the c < 0x20 branch.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const size_t length = pfc::utf8_sequence_length(text, i);
            if (length) {
                out.append(text.substr(i, length));
                i += length;
            } else {
                // U+FFFD in UTF-8 replaces this one byte and scanning resumes at the next, so a,
                // 0xFF, b keeps both letters.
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
    // number writes the key itself, so key is called only on the null path.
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
    // The value goes in as finished text, so members added to it later do not appear here.
    m_members += value.line();
    return *this;
}
