#pragma once
// Reads the rows of one part of a library text: whole lines, into tracks of the store and texts
// of one thread's arena. The first line it cannot read ends the part.
#include <cstdint>
#include <string_view>
#include <vector>

#include "library_layout.h"
#include "library_part.h"
#include "track_store.h"

class row_reader {
public:
    row_reader(const library_layout& layout, track_store& store, track_store::arena& texts, library_part& part);

    void read(std::string_view text);

private:
    const char* scan_line(const char* at, const char* end);
    size_t cell_count() const { return m_tabs.size() + m_tabs_past_columns + 1; }
    const char* kept_text(std::string_view cell, std::string_view& previous);
    void read_row(std::string_view line);
    track_fields& new_fields();
    static uint32_t read_number(std::string_view cell, const char* column);

    const std::vector<column_role>& m_roles;
    const library_columns& m_columns;
    track_store& m_store;
    track_store::arena& m_texts;
    library_part& m_part;
    std::vector<uint32_t> m_tabs;                    // where the last scanned line's tabs are, up to one a column
    size_t m_tabs_past_columns = 0;                  // and how many more it holds
    bool m_ascii = true;                             // whether it is all ASCII
    bool m_nul = false;                              // whether it holds a NUL
    std::vector<std::string_view> m_previous_cells;  // the last row's, by field column
    std::vector<std::string_view> m_row_cells;       // this row's, by field column
    const track_fields* m_base = nullptr;            // the last record that keeps every cell
    std::vector<std::string_view> m_base_cells;      // its cells, by field column
    std::string_view m_previous_location;
};
