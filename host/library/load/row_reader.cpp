#include "row_reader.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <string>

#include "library_lines.h"
#include "pfc/same_bytes.h"
#include "pfc/string_convert.h"
#include "track_key_index.h"

namespace {

// Why a row cannot be read; its line is named later, once the lines before its part are counted.
struct row_failure {
    std::string what;
};

}  // namespace

row_reader::row_reader(const library_layout& layout, track_store& store, track_store::arena& texts,
                       library_part& part)
    : m_roles(layout.roles),
      m_columns(*layout.columns),
      m_store(store),
      m_texts(texts),
      m_part(part),
      m_previous_cells(m_columns.names.size()),
      m_base_cells(m_columns.names.size()) {}

void row_reader::read(std::string_view text) {
    const char* at = text.data();
    const char* const end = at + text.size();
    try {
        while (at < end) {
            const char* const line_end = scan_line(at, end);
            ++m_part.line_count;
            const std::string_view raw(at, size_t(line_end - at));
            // First the length: the text given may end inside a line too long to read whole.
            if (raw.size() > longest_line_bytes) throw row_failure{too_long_line};
            if (!m_ascii && !pfc::is_utf8(raw)) throw row_failure{line_not_utf8};
            if (m_nul) throw row_failure{line_with_nul};
            const std::string_view line = without_carriage_return(raw);
            if (!line.empty()) {
                read_row(line);
                // Only the text's last line can go without a line feed.
                if (line_end == end && cell_count() < m_roles.size())
                    m_part.unended_short_line.emplace(m_part.line_count, cell_count());
            }
            at = line_end + 1;
        }
    } catch (row_failure& failure) {
        m_part.failure.emplace(m_part.line_count, std::move(failure.what));
    }
}

// Finds the line's end, notes where its tabs are, whether it holds anything but ASCII and
// whether a NUL, in one pass and four bytes a step: this is where a load spends its time.
const char* row_reader::scan_line(const char* at, const char* end) {
    const char* const start = at;
    m_tabs.clear();
    m_tabs_past_columns = 0;
    m_ascii = true;
    m_nul = false;
    constexpr uint32_t ones = 0x01010101u, highs = 0x80808080u;
    // Whether a byte of word is below the line feed: a NUL, a tab, a line feed or another control.
    const auto has_control = [](uint32_t word) { return ((word - ('\n' + 1) * ones) & ~word & highs) != 0; };
    for (;;) {
        while (end - at >= 4) {
            uint32_t word;
            std::memcpy(&word, at, 4);
            if ((word & highs) || has_control(word)) break;
            at += 4;
        }
        const char* const stop = std::min(at + 4, end);
        for (; at < stop; ++at) {
            const auto c = static_cast<unsigned char>(*at);
            if (c == '\n') return at;
            if (c == '\t') {
                // Tabs past the last column only count: a line of millions of tabs is refused.
                if (m_tabs.size() < m_roles.size()) {
                    m_tabs.push_back(static_cast<uint32_t>(at - start));
                } else {
                    ++m_tabs_past_columns;
                }
            } else if (c >= 0x80) {
                m_ascii = false;
            } else if (c == 0) {
                m_nul = true;
            }
        }
        if (at == end) return at;
    }
}

// A cell equal to the one above it is not kept again: the rows of one album repeat most of
// theirs.
const char* row_reader::kept_text(std::string_view cell, std::string_view& previous) {
    if (cell.empty()) return empty_stored_text;
    if (!pfc::same_bytes(cell, previous)) previous = std::string_view(m_texts.copy_text(cell), cell.size());
    return previous.data();
}

// The cells of the line that scan_line read last.
void row_reader::read_row(std::string_view line) {
    const size_t cell_count = this->cell_count();
    // Fewer cells than columns is how spreadsheets write empty cells at the end of a row.
    if (cell_count > m_roles.size())
        throw row_failure{"expected " + std::to_string(m_roles.size()) + " cells, found " +
                          std::to_string(cell_count)};
    std::string_view location;
    uint32_t subsong = 0;
    bool unreadable = false;
    m_row_cells.clear();
    for (size_t column = 0; column < m_roles.size(); ++column) {
        std::string_view cell;
        if (column < cell_count) {
            const size_t start = column == 0 ? 0 : m_tabs[column - 1] + 1;
            cell = line.substr(start, (column < m_tabs.size() ? m_tabs[column] : line.size()) - start);
        }
        switch (m_roles[column]) {
            case column_role::location:
                location = cell;
                break;
            case column_role::subsong:
                subsong = read_number(cell, "subsong");
                break;
            case column_role::unreadable:
                unreadable = read_number(cell, "unreadable") != 0;
                break;
            case column_role::field:
                m_row_cells.push_back(cell);
                break;
        }
    }
    track_fields& fields = new_fields();
    fields.unreadable = unreadable;
    const auto row = static_cast<uint32_t>(m_part.tracks.size());
    m_part.tracks.add(m_texts, m_store, kept_text(location, m_previous_location), subsong, &fields);
    m_part.lines.push_back(static_cast<uint32_t>(m_part.line_count));
    if (!location.empty()) m_part.keys.emplace_back(row, track_key_index::hash(location, subsong));
}

// The record of the row in m_row_cells: on the album's first row's when most cells are its.
track_fields& row_reader::new_fields() {
    const size_t count = m_row_cells.size();
    uint32_t differ = 0;
    if (m_base && count <= track_fields::most_columns_with_base) {
        for (size_t f = 0; f < count; ++f)
            if (!pfc::same_bytes(m_row_cells[f], m_base_cells[f])) differ |= uint32_t{1} << f;
        if (size_t(std::popcount(differ)) * 2 <= count) {
            track_fields& fields = m_texts.new_fields(m_columns, size_t(std::popcount(differ)));
            fields.base = m_base;
            fields.kept = differ;
            for (size_t f = 0, kept = 0; f < count; ++f) {
                if (differ & (uint32_t{1} << f)) {
                    fields.kept_cells()[kept++] = kept_text(m_row_cells[f], m_previous_cells[f]);
                } else {
                    m_previous_cells[f] = m_base_cells[f];
                }
            }
            return fields;
        }
    }
    track_fields& fields = m_texts.new_fields(m_columns, count);
    for (size_t f = 0; f < count; ++f) {
        fields.kept_cells()[f] = kept_text(m_row_cells[f], m_previous_cells[f]);
        m_base_cells[f] = stored_text(fields.kept_cells()[f]);
    }
    m_base = &fields;
    return fields;
}

uint32_t row_reader::read_number(std::string_view cell, const char* column) {
    uint32_t value = 0;
    if (cell.empty()) return 0;
    const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
    if (error != std::errc() || end != cell.data() + cell.size())
        throw row_failure{std::string("the ") + column + " \"" + std::string(cell) + "\" is not a whole number"};
    return value;
}
