#pragma once
// StrCmpLogicalW read as weights that compare as plain numbers: a run of the digits 0-9 by its
// value, every other character by its rank among the characters of the texts, ranked with
// StrCmpLogicalW itself on one character at a time. Comparing two texts' weights one after
// another is then hundreds of times cheaper than StrCmpLogicalW under Wine. It is a model, so
// whoever sorts by it checks the result against StrCmpLogicalW (see metadb_handle_list_sort).
#include <cstdint>
#include <span>
#include <vector>

class natural_order_alphabet {
public:
    natural_order_alphabet();
    // Every character of every text must be added before rank().
    void add_characters(const wchar_t* text);
    // False when the texts hold too many kinds of characters for the weights.
    bool rank();
    // Writes the weights of text (zero-terminated) from out on: weight_count(text) of them.
    void write_weights(const wchar_t* text, uint16_t* out) const;

private:
    std::vector<bool> m_seen;      // by UTF-16 code unit
    std::vector<uint16_t> m_rank;  // by UTF-16 code unit, once ranked
};

size_t weight_count(const wchar_t* text);

// Below 0, 0 or above 0, as the texts' natural order.
int compare_weights(std::span<const uint16_t> a, std::span<const uint16_t> b);
