#pragma once
// One row's fields as a load keeps them, and the texts they point to: what a track reads and a
// store writes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A text of the store (or the empty text) with its length. The byte before a stored text holds
// its length, stored_text_long_length for a length of that or more: Wine's strlen reads a byte at
// a time, and fields are read at every formatting.
std::string_view stored_text(const char* text);
extern const char* const empty_stored_text;
constexpr unsigned char stored_text_long_length = 255;

// The field columns of one library file, by lower-case name.
struct library_columns {
    std::vector<std::string> names;

    static constexpr size_t npos = static_cast<size_t>(-1);
    size_t find(std::string_view lower_name) const;
};

// One row's fields: a cell a column, each a text of the store (rows of one album point to the
// same cell where theirs are equal). The rows of an album differ in a few cells (title, track
// number): such a row keeps only those, and reads the others from the album's first row, its
// base. The cells a record keeps follow it in memory.
struct track_fields {
    const library_columns* columns = nullptr;
    const track_fields* base = nullptr;  // a record without a base; null: every cell is kept here
    uint32_t kept = 0;                   // with a base: bit c for each column c whose cell is kept here
    bool unreadable = false;             // the track's info cannot be formatted

    // A row can have a base when it has no more field columns than this.
    static constexpr size_t most_columns_with_base = 32;
    std::string_view cell(size_t column) const;
    const char** kept_cells() { return reinterpret_cast<const char**>(this + 1); }
    const char* const* kept_cells() const { return reinterpret_cast<const char* const*>(this + 1); }
    // The cell of the column of this lower-case name; false when there is none or it is empty.
    bool get(std::string_view lower_name, std::string_view& value) const;
};
