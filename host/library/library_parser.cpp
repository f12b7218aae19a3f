#include "library_parser.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>

#include "library_file.h"
#include "pfc/same_bytes.h"
#include "pfc/string_convert.h"
#include "text_case.h"
#include "track_library.h"

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
constexpr const char* text_source_name = "library text";

// Reads a library text line by line, given in pieces of whole lines; every failure names the
// source and the line.
class library_parser {
public:
    explicit library_parser(const std::string& source) : m_source(source) { m_out.store = track_store::make(); }

    void add(std::string_view text) {
        if (m_first) {
            m_first = false;
            if (text.substr(0, byte_order_mark.size()) == byte_order_mark) text.remove_prefix(byte_order_mark.size());
        }
        const char* at = text.data();
        const char* const end = at + text.size();
        while (at < end) {
            const char* const line_end = scan_line(at, end);
            take_line(std::string_view(at, size_t(line_end - at)));
            at = line_end + 1;
        }
    }

    parsed_library finish() {
        if (!m_columns) throw library_error(m_source + ": the file is empty (its first row must name the columns)");
        m_out.has_location_column = std::find(m_roles.begin(), m_roles.end(), column_role::location) != m_roles.end();
        m_out.warnings = std::move(m_warnings);
        m_out.columns = std::move(m_columns);
        m_out.store->keep(m_out.columns);
        return std::move(m_out);
    }

private:
    enum class column_role { location, subsong, unreadable, field };

    [[noreturn]] void fail(const std::string& what) const {
        throw library_error(m_source + ": line " + std::to_string(m_line) + ": " + what);
    }

    static bool only_carriage_returns(std::string_view line) {
        return line.find_first_not_of('\r') == std::string_view::npos;
    }

    // Finds the line's end, notes where its tabs are and whether it holds anything but ASCII, in
    // one pass and four bytes a step: this is where a load spends its time.
    const char* scan_line(const char* at, const char* end) {
        const char* const start = at;
        m_tabs.clear();
        m_ascii = true;
        constexpr uint32_t ones = 0x01010101u, highs = 0x80808080u;
        const auto has_byte = [](uint32_t word, uint32_t byte) {
            const uint32_t x = word ^ (byte * ones);
            return ((x - ones) & ~x & highs) != 0;
        };
        for (;;) {
            while (end - at >= 4) {
                uint32_t word;
                std::memcpy(&word, at, 4);
                if ((word & highs) || has_byte(word, '\t') || has_byte(word, '\n')) break;
                at += 4;
            }
            const char* const stop = std::min(at + 4, end);
            for (; at < stop; ++at) {
                const auto c = static_cast<unsigned char>(*at);
                if (c == '\n') return at;
                if (c == '\t') {
                    m_tabs.push_back(static_cast<uint32_t>(at - start));
                } else if (c >= 0x80) {
                    m_ascii = false;
                }
            }
            if (at == end) return at;
        }
    }

    // A text of nothing but line ends is an empty file, so the first row is known to be the
    // header only once something else follows; until then the lines wait.
    void take_line(std::string_view raw) {
        ++m_line;
        if (!m_ascii && !pfc::is_utf8(raw)) fail("text is not valid UTF-8");
        if (!m_columns) {
            if (only_carriage_returns(raw)) {
                m_waiting.emplace_back(raw);
                return;
            }
            const size_t line = m_line;
            m_line = 0;
            m_waiting.emplace_back(raw);
            for (const std::string& waiting : m_waiting) {
                ++m_line;
                scan_line(waiting.data(), waiting.data() + waiting.size());
                if (!m_columns) {
                    read_header(without_carriage_return(waiting));
                } else {
                    read_line(without_carriage_return(waiting));
                }
            }
            m_waiting.clear();
            m_line = line;
            return;
        }
        read_line(without_carriage_return(raw));
    }

    static std::string_view without_carriage_return(std::string_view line) {
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return line;
    }

    void read_line(std::string_view line) {
        if (!line.empty()) read_row(line);
    }

    // Spreadsheets and hand-edited files leave blanks that nobody sees.
    static std::string_view without_blanks(std::string_view text) {
        const size_t first = text.find_first_not_of(' ');
        if (first == std::string_view::npos) return {};
        return text.substr(first, text.find_last_not_of(' ') - first + 1);
    }

    void read_header(std::string_view line) {
        auto columns = std::make_shared<library_columns>();
        std::vector<std::string> names;
        size_t start = 0;
        for (;;) {
            const size_t tab = line.find('\t', start);
            const std::string_view written = line.substr(start, tab == std::string_view::npos ? tab : tab - start);
            const std::string name = lower_ascii(without_blanks(written));
            if (name.empty()) fail("a column has no name");
            if (std::find(names.begin(), names.end(), name) != names.end())
                fail("the column \"" + name + "\" is named twice");
            if (name.size() != written.size())
                m_warnings.push_back(m_source + ": line 1: the column \"" + std::string(written) + "\" is read as \"" +
                                     name + "\" (blanks around a column name do not count)");
            names.push_back(name);
            if (name == "location") {
                m_roles.push_back(column_role::location);
            } else if (name == "subsong") {
                m_roles.push_back(column_role::subsong);
            } else if (name == "unreadable") {
                m_roles.push_back(column_role::unreadable);
            } else {
                m_roles.push_back(column_role::field);
                columns->names.push_back(name);
            }
            if (tab == std::string_view::npos) break;
            start = tab + 1;
        }
        m_previous_cells.assign(columns->names.size(), std::string_view());
        m_base_cells.assign(columns->names.size(), std::string_view());
        m_columns = std::move(columns);
    }

    // A cell equal to the one above it is not kept again: the rows of one album repeat most of
    // theirs.
    const char* kept_text(std::string_view cell, std::string_view& previous) {
        if (cell.empty()) return empty_stored_text;
        if (!pfc::same_bytes(cell, previous)) previous = std::string_view(m_out.store->copy_text(cell), cell.size());
        return previous.data();
    }

    // The cells of the line that scan_line read last.
    void read_row(std::string_view line) {
        const size_t cell_count = m_tabs.size() + 1;
        // Fewer cells than columns is how spreadsheets write empty cells at the end of a row.
        if (cell_count > m_roles.size())
            fail("expected " + std::to_string(m_roles.size()) + " cells, found " + std::to_string(cell_count));
        track_store& store = *m_out.store;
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
        const size_t row = store.count();
        store.add_track(kept_text(location, m_previous_location), subsong, &fields);
        m_lines.push_back(static_cast<uint32_t>(m_line));
        if (!location.empty()) {
            const auto earlier =
                m_out.by_key.add(location, subsong, row, [&](size_t other) { return m_out.row_key(other); });
            if (earlier) fail("the same location and subsong as line " + std::to_string(m_lines[*earlier]));
        }
    }

    // The record of the row in m_row_cells: on the album's first row's when most cells are its.
    track_fields& new_fields() {
        const size_t count = m_row_cells.size();
        uint32_t differ = 0;
        if (m_base && count <= track_fields::most_columns_with_base) {
            for (size_t f = 0; f < count; ++f)
                if (!pfc::same_bytes(m_row_cells[f], m_base_cells[f])) differ |= uint32_t{1} << f;
            if (size_t(std::popcount(differ)) * 2 <= count) {
                track_fields& fields = m_out.store->new_fields(*m_columns, size_t(std::popcount(differ)));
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
        track_fields& fields = m_out.store->new_fields(*m_columns, count);
        for (size_t f = 0; f < count; ++f) {
            fields.kept_cells()[f] = kept_text(m_row_cells[f], m_previous_cells[f]);
            m_base_cells[f] = stored_text(fields.kept_cells()[f]);
        }
        m_base = &fields;
        return fields;
    }

    uint32_t read_number(std::string_view cell, const char* column) const {
        uint32_t value = 0;
        if (cell.empty()) return 0;
        const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
        if (error != std::errc() || end != cell.data() + cell.size())
            fail(std::string("the ") + column + " \"" + std::string(cell) + "\" is not a whole number");
        return value;
    }

    const std::string& m_source;
    parsed_library m_out;
    bool m_first = true;
    size_t m_line = 0;
    std::vector<std::string> m_waiting;  // lines before the header is known
    std::vector<std::string> m_warnings;
    std::vector<column_role> m_roles;
    std::shared_ptr<library_columns> m_columns;
    std::vector<uint32_t> m_tabs;                    // where the last scanned line's tabs are
    bool m_ascii = true;                             // whether it is all ASCII
    std::vector<std::string_view> m_previous_cells;  // the last row's, by field column
    std::vector<std::string_view> m_row_cells;       // this row's, by field column
    const track_fields* m_base = nullptr;            // the last record that keeps every cell
    std::vector<std::string_view> m_base_cells;      // its cells, by field column
    std::string_view m_previous_location;
    std::vector<uint32_t> m_lines;  // by row, for naming the line of an earlier duplicate
};

}  // namespace

parsed_library parse_library_text(std::string_view text) {
    const std::string source = text_source_name;
    library_parser parser(source);
    parser.add(text);
    return parser.finish();
}

parsed_library parse_library_file(const std::string& path) {
    library_parser parser(path);
    library_file(path).read([&](std::string_view lines) { parser.add(lines); });
    return parser.finish();
}
