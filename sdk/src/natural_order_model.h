#pragma once
// StrCmpLogicalW as a model that compares UTF-8 texts without calling it: a run of the digits
// 0-9 by its value, every other UTF-16 code unit by its rank among ASCII and the code units of
// the texts, ranked with StrCmpLogicalW itself on one character at a time. A comparison is then one of
// integers, where StrCmpLogicalW goes through the locale's collation at every call (under Wine,
// where it was measured, the model is hundreds of times cheaper). It is a model, so whoever
// sorts by it checks the result against StrCmpLogicalW (see metadb_handle_list_sort).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class natural_order_model {
public:
    natural_order_model();
    // Every text must be added before rank(); texts are UTF-8, with a zero after them.
    void add_characters(std::string_view text);
    // The characters that another model was given.
    void add_characters_of(const natural_order_model& other);
    void rank();
    // Below 0, 0 or above 0, as the texts' natural order. It reads the texts some bytes at a
    // time: up to read_ahead bytes past a text's zero must be readable.
    static constexpr size_t read_ahead = 8;
    int compare(const char* a, const char* b) const;
    // Whether text reads as prefix and then more (or nothing more) in this order: its first
    // digit runs and characters compare equal to all of prefix's. Same read ahead as compare().
    bool begins_with(const char* text, const char* prefix) const;

    // The first 32 bytes of an encoding of a text whose byte order is this order: where the
    // prefixes of two texts differ, compare() orders the texts as their prefixes. After rank().
    struct prefix {
        static constexpr size_t size = 32;
        std::array<uint64_t, size / 8> words{};  // the bytes, big-endian; zeros after the end
        bool whole = true;                       // the whole text is encoded, not only its beginning
        uint8_t length = 0;                      // bytes of the encoding
        bool operator<(const prefix& other) const { return words < other.words; }
        bool operator==(const prefix& other) const { return words == other.words; }
        // Whether the first count bytes of both are the same.
        bool same_first_bytes(const prefix& other, size_t count) const;
    };
    prefix prefix_of(const char* text) const;

private:
    std::vector<bool> m_seen;        // by UTF-16 code unit beyond ASCII, which is always ranked
    std::vector<uint16_t> m_rank;    // by UTF-16 code unit, once ranked
    bool m_ranks_fit_a_byte = true;  // in prefix_of()
};
