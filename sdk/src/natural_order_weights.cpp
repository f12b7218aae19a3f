/*
 * Turns UTF-16 texts into 16-bit weights, so that comparing numbers stands in for calling
 * StrCmpLogicalW on each pair. Every text goes through add_characters() first; rank() then orders
 * the characters seen, and write_weights() looks those ranks up. The caller gives write_weights()
 * room for weight_count() weights, as it checks no bounds and writes no end mark.
 * compare_weights() then orders two results.
 */
#include "natural_order_weights.h"

#include <shlwapi.h>

#include <algorithm>
#include <limits>

namespace {

constexpr uint16_t digits_weight = 1;  // below every other character, as StrCmpLogicalW has it
constexpr uint16_t first_character_weight = 2;
constexpr size_t digits_weights = 3;  // the mark, then the value in two halves
constexpr size_t code_units = 0x10000;

bool is_digit(wchar_t c) { return c >= L'0' && c <= L'9'; }

int compare_characters(wchar_t a, wchar_t b) {
    const wchar_t left[] = {a, 0}, right[] = {b, 0};
    return StrCmpLogicalW(left, right);
}

}  // namespace

natural_order_alphabet::natural_order_alphabet() : m_seen(code_units, false) {}

void natural_order_alphabet::add_characters(const wchar_t* text) {
    for (; *text; ++text) m_seen[static_cast<uint16_t>(*text)] = true;
}

bool natural_order_alphabet::rank() {
    std::vector<wchar_t> characters;
    for (size_t c = 1; c < code_units; ++c)
        if (m_seen[c] && !is_digit(static_cast<wchar_t>(c))) characters.push_back(static_cast<wchar_t>(c));
    std::stable_sort(characters.begin(), characters.end(),
                     [](wchar_t a, wchar_t b) { return compare_characters(a, b) < 0; });
    m_rank.assign(code_units, 0);
    uint32_t rank = 0;
    for (size_t i = 0; i < characters.size(); ++i) {
        // Characters that compare equal share a rank, so their weights tie too.
        if (i > 0 && compare_characters(characters[i - 1], characters[i]) != 0) ++rank;
        // The highest rank that fits is 65533, since the weight adds 2.
        if (rank + first_character_weight > std::numeric_limits<uint16_t>::max()) return false;
        m_rank[static_cast<uint16_t>(characters[i])] = static_cast<uint16_t>(rank);
    }
    return true;
}

size_t weight_count(const wchar_t* text) {
    size_t count = 0;
    for (; *text; ++text) {
        if (!is_digit(*text)) {
            ++count;
            continue;
        }
        while (is_digit(text[1])) ++text;
        // The whole run counts once, whatever its length: "a12b" needs 1 + 3 + 1 = 5 weights.
        count += digits_weights;
    }
    return count;
}

void natural_order_alphabet::write_weights(const wchar_t* text, uint16_t* out) const {
    while (*text) {
        if (!is_digit(*text)) {
            *out++ = static_cast<uint16_t>(first_character_weight + m_rank[static_cast<uint16_t>(*text)]);
            ++text;
            continue;
        }
        // By value as a 32-bit signed whole number: StrCmpLogicalW reads a run of digits with
        // StrToIntExW, whose value wraps past 2^31.
        uint32_t value = 0;
        for (; is_digit(*text); ++text) value = value * 10 + static_cast<uint32_t>(*text - L'0');
        // Flipping the top bit puts negative values first: 5 becomes 0x80000005, while 4294967295,
        // read as -1, becomes 0x7FFFFFFF.
        const uint32_t ordered = value ^ 0x80000000u;  // signed order as unsigned
        *out++ = digits_weight;
        *out++ = static_cast<uint16_t>(ordered >> 16);
        *out++ = static_cast<uint16_t>(ordered & 0xFFFF);
    }
}

int compare_weights(std::span<const uint16_t> a, std::span<const uint16_t> b) {
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    // A text that is the beginning of the other comes first.
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}
