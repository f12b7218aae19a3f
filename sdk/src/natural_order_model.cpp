#include "natural_order_model.h"

#include <shlwapi.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr size_t code_units = 0x10000;
// Codes of prefix_of(): 0 ends a text; a run of digits is a negative value (as StrToIntExW reads
// it) after 1, or one to four bytes of its value after 2 + their count; a character is its rank
// after this. Each sorts where compare() puts it.
constexpr uint8_t negative_number_code = 1, number_code = 2, first_character_code = 7;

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

void natural_order_model::add_characters(std::string_view text) {
    // ASCII is always ranked: most keys hold nothing else, and are skipped eight bytes at a time.
    size_t at = 0;
    for (uint64_t x; at + 8 <= text.size(); at += 8) {
        std::memcpy(&x, text.data() + at, 8);
        if (x & 0x8080808080808080ull) break;
    }
    while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80) ++at;
    if (at == text.size()) return;
    for (code_unit_reader reader(text.data() + at); !reader.at_end();) {
        const uint16_t c = static_cast<uint16_t>(reader.take());
        if (c >= 0x80) m_seen[c] = true;
    }
}

void natural_order_model::add_characters_of(const natural_order_model& other) {
    for (size_t c = 0x80; c < code_units; ++c)
        if (other.m_seen[c]) m_seen[c] = true;
}

void natural_order_model::rank() {
    std::vector<wchar_t> characters;
    for (size_t c = 1; c < code_units; ++c)
        if ((c < 0x80 || m_seen[c]) && !(c >= '0' && c <= '9')) characters.push_back(static_cast<wchar_t>(c));
    std::stable_sort(characters.begin(), characters.end(),
                     [](wchar_t a, wchar_t b) { return compare_characters(a, b) < 0; });
    m_rank.assign(code_units, 0);
    uint16_t rank = 0;  // fewer than 2^16 code units are ranked (no zero, no digit): every rank fits
    for (size_t i = 0; i < characters.size(); ++i) {
        if (i > 0 && compare_characters(characters[i - 1], characters[i]) != 0) ++rank;
        m_rank[static_cast<uint16_t>(characters[i])] = rank;
    }
    m_ranks_fit_a_byte = rank + first_character_code <= 0xFF;
}

namespace {

// Where two texts begin to differ, moved back to where a token of both begins: after the last
// character of their shared beginning that is neither a digit nor inside a UTF-8 sequence. What
// both share compares equal.
size_t shared_token_beginning(const char* a, const char* b) {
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
    return same;
}

}  // namespace

int natural_order_model::compare(const char* a, const char* b) const {
    const size_t same = shared_token_beginning(a, b);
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

bool natural_order_model::begins_with(const char* text, const char* prefix) const {
    const size_t same = shared_token_beginning(text, prefix);
    code_unit_reader whole(text + same), part(prefix + same);
    for (;;) {
        if (part.at_end()) return true;
        if (whole.at_end()) return false;
        const bool whole_digit = whole.at_digit(), part_digit = part.at_digit();
        if (whole_digit != part_digit) return false;
        if (whole_digit) {
            if (whole.take_number() != part.take_number()) return false;
        } else if (m_rank[static_cast<uint16_t>(whole.take())] != m_rank[static_cast<uint16_t>(part.take())]) {
            return false;
        }
    }
}

natural_order_model::prefix natural_order_model::prefix_of(const char* text) const {
    uint8_t bytes[prefix::size] = {};
    size_t length = 0;
    bool whole = true;
    for (code_unit_reader reader(text); !reader.at_end() && whole;) {
        uint8_t token[5];
        size_t size = 0;
        if (reader.at_digit()) {
            const auto value = static_cast<uint32_t>(reader.take_number());
            if (value >= 0x80000000u) {
                token[size++] = negative_number_code;
                for (int shift = 24; shift >= 0; shift -= 8) token[size++] = static_cast<uint8_t>(value >> shift);
            } else {
                const int count = value >= 1u << 24 ? 4 : value >= 1u << 16 ? 3 : value >= 1u << 8 ? 2 : 1;
                token[size++] = static_cast<uint8_t>(number_code + count);
                for (int shift = 8 * (count - 1); shift >= 0; shift -= 8)
                    token[size++] = static_cast<uint8_t>(value >> shift);
            }
        } else {
            const unsigned code = m_rank[static_cast<uint16_t>(reader.take())] + unsigned{first_character_code};
            if (!m_ranks_fit_a_byte) token[size++] = static_cast<uint8_t>(code >> 8);
            token[size++] = static_cast<uint8_t>(code);
        }
        for (size_t i = 0; i < size; ++i) {
            if (length == sizeof bytes) {
                whole = false;
                break;
            }
            bytes[length++] = token[i];
        }
    }
    prefix result;
    for (size_t i = 0; i < prefix::size; ++i) result.words[i / 8] = (result.words[i / 8] << 8) | bytes[i];
    result.whole = whole;
    result.length = static_cast<uint8_t>(length);
    return result;
}

bool natural_order_model::prefix::same_first_bytes(const prefix& other, size_t count) const {
    for (size_t word = 0; word < words.size() && count > 0; ++word) {
        const size_t bytes = std::min<size_t>(count, 8);
        if ((words[word] ^ other.words[word]) >> (64 - 8 * bytes) != 0) return false;
        count -= bytes;
    }
    return true;
}
