#include "natural_order_model.h"

#include <shlwapi.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr size_t code_units = 0x10000;

bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Reads UTF-8 as UTF-16 code units, as StrCmpLogicalW sees the text after conversion.
class code_unit_reader {
public:
    explicit code_unit_reader(const char* text) : m_at(reinterpret_cast<const unsigned char*>(text)) {}

    bool at_end() const { return m_low_surrogate == 0 && *m_at == 0; }
    bool at_digit() const { return m_low_surrogate == 0 && is_digit(*m_at); }

    wchar_t take() {
        if (m_low_surrogate) return static_cast<wchar_t>(std::exchange(m_low_surrogate, 0));
        const unsigned char first = *m_at++;
        if (first < 0x80) return first;
        const int extra = first >= 0xF0 ? 3 : first >= 0xE0 ? 2 : 1;
        uint32_t point = first & (0x3F >> extra);
        for (int i = 0; i < extra && is_continuation(*m_at); ++i) point = (point << 6) | (*m_at++ & 0x3F);
        if (point < 0x10000) return static_cast<wchar_t>(point);
        point -= 0x10000;
        m_low_surrogate = static_cast<uint16_t>(0xDC00 | (point & 0x3FF));
        return static_cast<wchar_t>(0xD800 | (point >> 10));
    }

    // A run of digits as StrCmpLogicalW reads it, with StrToIntExW: a 32-bit signed value that
    // wraps past 2^31.
    int32_t take_number() {
        uint32_t value = 0;
        for (; is_digit(*m_at); ++m_at) value = value * 10 + static_cast<uint32_t>(*m_at - '0');
        return static_cast<int32_t>(value);
    }

private:
    const unsigned char* m_at;
    uint16_t m_low_surrogate = 0;
};

int compare_characters(wchar_t a, wchar_t b) {
    const wchar_t left[] = {a, 0}, right[] = {b, 0};
    return StrCmpLogicalW(left, right);
}

}  // namespace

natural_order_model::natural_order_model() : m_seen(code_units, false) {}

void natural_order_model::add_characters(const char* text) {
    const auto* at = reinterpret_cast<const unsigned char*>(text);
    for (; *at != 0 && *at < 0x80; ++at) m_seen_ascii[*at] = 1;  // most keys are ASCII throughout
    for (code_unit_reader reader(reinterpret_cast<const char*>(at)); !reader.at_end();) {
        const uint16_t c = static_cast<uint16_t>(reader.take());
        if (c < m_seen_ascii.size()) {
            m_seen_ascii[c] = 1;
        } else {
            m_seen[c] = true;
        }
    }
}

void natural_order_model::add_characters_of(const natural_order_model& other) {
    for (size_t c = 0; c < m_seen_ascii.size(); ++c) m_seen_ascii[c] |= other.m_seen_ascii[c];
    for (size_t c = m_seen_ascii.size(); c < code_units; ++c)
        if (other.m_seen[c]) m_seen[c] = true;
}

void natural_order_model::rank() {
    std::vector<wchar_t> characters;
    for (size_t c = 1; c < code_units; ++c)
        if ((c < m_seen_ascii.size() ? m_seen_ascii[c] != 0 : m_seen[c]) && !(c >= '0' && c <= '9'))
            characters.push_back(static_cast<wchar_t>(c));
    std::stable_sort(characters.begin(), characters.end(),
                     [](wchar_t a, wchar_t b) { return compare_characters(a, b) < 0; });
    m_rank.assign(code_units, 0);
    uint16_t rank = 0;  // fewer than 2^16 code units are ranked (no zero, no digit): every rank fits
    for (size_t i = 0; i < characters.size(); ++i) {
        if (i > 0 && compare_characters(characters[i - 1], characters[i]) != 0) ++rank;
        m_rank[static_cast<uint16_t>(characters[i])] = rank;
    }
}

int natural_order_model::compare(const char* a, const char* b) const {
    // What both share compares equal; start again where a token of both begins: after the last
    // character of the shared beginning that is neither a digit nor inside a UTF-8 sequence.
    size_t same = 0;
    // Eight bytes at a time while neither text has a zero among them.
    for (uint64_t x, y; std::memcpy(&x, a + same, 8), std::memcpy(&y, b + same, 8), x == y;) {
        if ((x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull) break;
        same += 8;
    }
    while (a[same] == b[same] && a[same] != 0) ++same;
    auto byte = [](const char* text, size_t at) { return static_cast<unsigned char>(text[at]); };
    while (same > 0 && (is_digit(byte(a, same - 1)) || byte(a, same - 1) >= 0xC0 || is_continuation(byte(a, same)) ||
                        is_continuation(byte(b, same))))
        --same;
    code_unit_reader left(a + same), right(b + same);
    for (;;) {
        if (left.at_end()) return right.at_end() ? 0 : -1;
        if (right.at_end()) return 1;
        const bool left_digit = left.at_digit(), right_digit = right.at_digit();
        if (left_digit && right_digit) {
            const int32_t x = left.take_number(), y = right.take_number();
            if (x != y) return x < y ? -1 : 1;
        } else if (left_digit || right_digit) {
            return left_digit ? -1 : 1;  // a run of digits comes before any other character
        } else {
            const uint16_t x = m_rank[static_cast<uint16_t>(left.take())],
                           y = m_rank[static_cast<uint16_t>(right.take())];
            if (x != y) return x < y ? -1 : 1;
        }
    }
}
