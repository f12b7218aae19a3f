#pragma once
// StrCmpLogicalW as a model that compares UTF-8 texts without calling it: a run of the digits
// 0-9 by its value, every other UTF-16 code unit by its rank among the code units of the texts,
// ranked with StrCmpLogicalW itself on one character at a time. A comparison is then one of
// integers, where StrCmpLogicalW goes through the locale's collation at every call (under Wine,
// where it was measured, the model is hundreds of times cheaper). It is a model, so whoever
// sorts by it checks the result against StrCmpLogicalW (see metadb_handle_list_sort).
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class natural_order_model {
public:
    natural_order_model();
    // Every text must be added before rank(); texts are zero-terminated UTF-8.
    void add_characters(const char* text);
    // The characters that another model was given.
    void add_characters_of(const natural_order_model& other);
    void rank();
    // Below 0, 0 or above 0, as the texts' natural order. It reads the texts some bytes at a
    // time: up to read_ahead bytes past a text's zero must be readable.
    static constexpr size_t read_ahead = 8;
    int compare(const char* a, const char* b) const;

private:
    std::array<uint8_t, 0x80> m_seen_ascii{};  // 1 when seen: a byte store per character of most keys
    std::vector<bool> m_seen;                  // by UTF-16 code unit, beyond ASCII
    std::vector<uint16_t> m_rank;              // by UTF-16 code unit, once ranked
};
