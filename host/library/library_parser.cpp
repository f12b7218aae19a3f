#include "library_parser.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <cstring>
#include <new>
#include <optional>

#include "library_file.h"
#include "pfc/same_bytes.h"
#include "pfc/string_convert.h"
#include "text_case.h"
#include "threads/for_each_block.h"
#include "track_library.h"

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
constexpr const char* text_source_name = "library text";

enum class column_role { location, subsong, unreadable, field };

// What the header says: the role of every column and the names of the field columns.
struct library_layout {
    std::vector<column_role> roles;
    std::shared_ptr<library_columns> columns;
};

// Why a row cannot be read; its line is named later, once the lines before its part are counted.
struct row_failure {
    std::string what;
};

// A heap for what a load keeps only while it reads, given back whole when the load ends. Blocks
// freed on the process heap stay committed: a million tracks' line numbers and key hashes,
// grown part by part, would stay behind as some 15 MB that nothing uses again.
class scratch_heap {
public:
    scratch_heap() : m_heap(HeapCreate(0, 0, 0)) {
        if (!m_heap) throw std::bad_alloc();
    }
    ~scratch_heap() { HeapDestroy(m_heap); }
    scratch_heap(const scratch_heap&) = delete;
    scratch_heap& operator=(const scratch_heap&) = delete;
    HANDLE get() const { return m_heap; }

private:
    HANDLE m_heap;
};

template <typename T>
class scratch_allocator {
public:
    using value_type = T;
    explicit scratch_allocator(HANDLE heap) : m_heap(heap) {}
    template <typename U>
    scratch_allocator(const scratch_allocator<U>& other) : m_heap(other.heap()) {}  // NOLINT: as std::allocator
    T* allocate(size_t count) {
        void* const at = HeapAlloc(m_heap, 0, count * sizeof(T));
        if (!at) throw std::bad_alloc();
        return static_cast<T*>(at);
    }
    void deallocate(T* at, size_t) noexcept { HeapFree(m_heap, 0, at); }
    HANDLE heap() const { return m_heap; }
    bool operator==(const scratch_allocator& other) const { return m_heap == other.m_heap; }

private:
    HANDLE m_heap;
};

template <typename T>
using scratch_vector = std::vector<T, scratch_allocator<T>>;

// The rows of one part of the text, with what the check of their keys needs.
struct library_part {
    explicit library_part(const scratch_heap& heap)
        : lines(scratch_allocator<uint32_t>(heap.get())),
          keys(scratch_allocator<std::pair<uint32_t, uint32_t>>(heap.get())) {}

    track_store::rows tracks;
    scratch_vector<uint32_t> lines;                      // each row's, counted from the part's first (1)
    scratch_vector<std::pair<uint32_t, uint32_t>> keys;  // the row and key hash of each row with a location
    size_t line_count = 0;
    std::optional<std::pair<size_t, std::string>> failure;  // the first line that cannot be read, and why
};

// The texts that one thread writes, a cache line of its own: it changes them at every row.
struct alignas(64) thread_texts {
    track_store::arena arena;
};

std::string line_problem(const std::string& source, size_t line, const std::string& what) {
    return source + ": line " + std::to_string(line) + ": " + what;
}

bool only_carriage_returns(std::string_view line) { return line.find_first_not_of('\r') == std::string_view::npos; }

std::string_view without_carriage_return(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// Spreadsheets and hand-edited files leave blanks that nobody sees.
std::string_view without_blanks(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

library_layout read_header(std::string_view line, const std::string& source, std::vector<std::string>& warnings) {
    const auto fail = [&](const std::string& what) { throw library_error(line_problem(source, 1, what)); };
    library_layout layout;
    layout.columns = std::make_shared<library_columns>();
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
            warnings.push_back(line_problem(source, 1,
                                            "the column \"" + std::string(written) + "\" is read as \"" + name +
                                                "\" (blanks around a column name do not count)"));
        names.push_back(name);
        if (name == "location") {
            layout.roles.push_back(column_role::location);
        } else if (name == "subsong") {
            layout.roles.push_back(column_role::subsong);
        } else if (name == "unreadable") {
            layout.roles.push_back(column_role::unreadable);
        } else {
            layout.roles.push_back(column_role::field);
            layout.columns->names.push_back(name);
        }
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    return layout;
}

// Reads the rows of one part: whole lines, into tracks of the store and texts of one thread's
// arena. The first line it cannot read ends the part.
class row_reader {
public:
    row_reader(const library_layout& layout, track_store& store, track_store::arena& texts, library_part& part)
        : m_roles(layout.roles),
          m_columns(*layout.columns),
          m_store(store),
          m_texts(texts),
          m_part(part),
          m_previous_cells(m_columns.names.size()),
          m_base_cells(m_columns.names.size()) {}

    void read(std::string_view text) {
        const char* at = text.data();
        const char* const end = at + text.size();
        try {
            while (at < end) {
                const char* const line_end = scan_line(at, end);
                ++m_part.line_count;
                const std::string_view raw(at, size_t(line_end - at));
                if (!m_ascii && !pfc::is_utf8(raw)) throw row_failure{"text is not valid UTF-8"};
                const std::string_view line = without_carriage_return(raw);
                if (!line.empty()) read_row(line);
                at = line_end + 1;
            }
        } catch (row_failure& failure) {
            m_part.failure.emplace(m_part.line_count, std::move(failure.what));
        }
    }

private:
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

    // A cell equal to the one above it is not kept again: the rows of one album repeat most of
    // theirs.
    const char* kept_text(std::string_view cell, std::string_view& previous) {
        if (cell.empty()) return empty_stored_text;
        if (!pfc::same_bytes(cell, previous)) previous = std::string_view(m_texts.copy_text(cell), cell.size());
        return previous.data();
    }

    // The cells of the line that scan_line read last.
    void read_row(std::string_view line) {
        const size_t cell_count = m_tabs.size() + 1;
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
    track_fields& new_fields() {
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

    static uint32_t read_number(std::string_view cell, const char* column) {
        uint32_t value = 0;
        if (cell.empty()) return 0;
        const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
        if (error != std::errc() || end != cell.data() + cell.size())
            throw row_failure{std::string("the ") + column + " \"" + std::string(cell) + "\" is not a whole number"};
        return value;
    }

    const std::vector<column_role>& m_roles;
    const library_columns& m_columns;
    track_store& m_store;
    track_store::arena& m_texts;
    library_part& m_part;
    std::vector<uint32_t> m_tabs;                    // where the last scanned line's tabs are
    bool m_ascii = true;                             // whether it is all ASCII
    std::vector<std::string_view> m_previous_cells;  // the last row's, by field column
    std::vector<std::string_view> m_row_cells;       // this row's, by field column
    const track_fields* m_base = nullptr;            // the last record that keeps every cell
    std::vector<std::string_view> m_base_cells;      // its cells, by field column
    std::string_view m_previous_location;
};

// The beginning of a text: its first lines up to the end of the first that holds more than line
// ends, after a byte order mark. The header is its first line. A text of nothing but line ends is
// an empty file, so the first line is known to be the header only once something else follows.
struct text_beginning {
    std::string_view lines;
    uint64_t end = 0;  // where the lines after it begin
    bool has_header = false;
};

text_beginning read_beginning(const library_bytes& bytes, std::string& buffer) {
    for (size_t count = size_t{64} << 10;; count *= 2) {
        std::string_view text = bytes.read(0, count, buffer);
        // Less than asked for: the end, also of a file cut short while it is read.
        const bool whole = text.size() < count || text.size() == bytes.size();
        const size_t skipped = text.starts_with(byte_order_mark) ? byte_order_mark.size() : 0;
        text.remove_prefix(skipped);
        for (size_t at = 0;;) {
            const size_t line_end = text.find('\n', at);
            if (line_end == std::string_view::npos) {
                if (whole) return {text, skipped + text.size(), !only_carriage_returns(text.substr(at))};
                break;
            }
            if (!only_carriage_returns(text.substr(at, line_end - at)))
                return {text.substr(0, line_end + 1), skipped + line_end + 1, true};
            at = line_end + 1;
        }
    }
}

// The lines that begin in bytes [begin, end) of the text, whole. A line begins at body, where
// the lines after the beginning do, or after a line end.
std::string_view lines_beginning_in(const library_bytes& bytes, uint64_t body, uint64_t begin, uint64_t end,
                                    std::string& buffer) {
    // One byte before begin tells whether a line begins there; a little more after end usually
    // holds the end of the line that goes on past it.
    const uint64_t from = begin == body ? begin : begin - 1;
    for (size_t count = size_t(end - from) + 4096;; count *= 2) {
        const std::string_view text = bytes.read(from, count, buffer);
        size_t first = 0;
        if (begin != body) {
            const size_t line_end = text.substr(0, size_t(end - 1 - from)).find('\n');
            if (line_end == std::string_view::npos) return {};  // inside a line begun before
            first = line_end + 1;
        }
        const bool to_the_end = text.size() < count || from + text.size() >= bytes.size();
        if (end >= bytes.size()) return text.substr(first);
        const size_t last_end = text.find('\n', size_t(end - 1 - from));
        if (last_end != std::string_view::npos) return text.substr(first, last_end + 1 - first);
        if (to_the_end) return text.substr(first);
    }
}

// The rows of all parts, each checked against the key of every earlier row, and the first line
// that cannot be read: the line it names is what a reading line by line would stop at.
void index_rows(parsed_library& out, const std::vector<library_part>& parts, const std::string& source) {
    size_t key_count = 0;
    for (const library_part& part : parts) key_count += part.keys.size();
    out.by_key.reserve(key_count);
    std::vector<size_t> first_rows, lines_before;
    const auto part_of = [&](size_t row) {
        return size_t(std::upper_bound(first_rows.begin(), first_rows.end(), row) - first_rows.begin()) - 1;
    };
    const auto key_of = [&](size_t row) {
        const size_t p = part_of(row);
        const library_track& track = parts[p].tracks[row - first_rows[p]];
        return std::pair{stored_text(track.get_path()), track.get_subsong_index()};
    };
    size_t first_row = 0, line_count = 1;  // the header's
    for (const library_part& part : parts) {
        first_rows.push_back(first_row);
        lines_before.push_back(line_count);
        constexpr size_t ahead = 8;
        for (size_t k = 0; k < part.keys.size(); ++k) {
            if (k + ahead < part.keys.size()) out.by_key.prefetch(part.keys[k + ahead].second);
            const auto [row_in_part, key_hash] = part.keys[k];
            const size_t row = first_row + row_in_part;
            const auto earlier =
                out.by_key.add(key_hash, row, [&](size_t other) { return key_of(other) == key_of(row); });
            if (earlier) {
                const size_t p = part_of(*earlier);
                throw library_error(
                    line_problem(source, line_count + part.lines[row_in_part],
                                 "the same location and subsong as line " +
                                     std::to_string(lines_before[p] + parts[p].lines[*earlier - first_rows[p]])));
            }
        }
        if (part.failure)
            throw library_error(line_problem(source, line_count + part.failure->first, part.failure->second));
        first_row += part.tracks.size();
        line_count += part.line_count;
    }
}

}  // namespace

parsed_library parse_library(const library_bytes& bytes, const std::string& source, size_t part_bytes) {
    parsed_library out;
    out.store = track_store::make();
    std::string buffer;
    const text_beginning beginning = read_beginning(bytes, buffer);
    const std::string_view lines = beginning.lines;
    for (size_t at = 0, line = 1; at < lines.size(); ++line) {
        const size_t line_end = std::min(lines.find('\n', at), lines.size());
        if (!pfc::is_utf8(lines.substr(at, line_end - at)))
            throw library_error(line_problem(source, line, "text is not valid UTF-8"));
        at = line_end + 1;
    }
    if (!beginning.has_header)
        throw library_error(source + ": the file is empty (its first row must name the columns)");
    const size_t header_end = std::min(lines.find('\n'), lines.size());
    const library_layout layout =
        read_header(without_carriage_return(lines.substr(0, header_end)), source, out.warnings);

    // The rest in parts of about part_bytes, each the lines that begin in its bytes, read on every
    // processor; the part after the header is the lines that waited for it.
    const uint64_t body = beginning.end;
    const size_t part_count = size_t((bytes.size() - body + part_bytes - 1) / part_bytes);
    const scratch_heap scratch;
    std::vector<library_part> parts;
    parts.reserve(part_count + 1);
    for (size_t i = 0; i <= part_count; ++i) parts.emplace_back(scratch);
    std::vector<thread_texts> texts;
    {
        block_threads threads(std::min<size_t>(usable_processor_count(), std::max<size_t>(part_count, 1)));
        texts.resize(threads.count());
        row_reader(layout, *out.store, texts[0].arena, parts[0])
            .read(lines.substr(std::min(header_end + 1, lines.size())));
        // Parts after one that cannot be read need not be read.
        std::atomic<size_t> first_failed{parts[0].failure ? 0 : part_count};
        threads.run(part_count, [&](size_t thread) {
            return [&, &arena = texts[thread].arena, buffer = std::string()](size_t index) mutable {
                if (index >= first_failed) return;
                const uint64_t begin = body + uint64_t(index) * part_bytes;
                // Read into a part of this thread's own: the parts side by side share cache lines.
                library_part part(scratch);
                row_reader(layout, *out.store, arena, part)
                    .read(lines_beginning_in(bytes, body, begin, std::min<uint64_t>(begin + part_bytes, bytes.size()),
                                             buffer));
                for (size_t seen = first_failed; part.failure && index < seen;)
                    first_failed.compare_exchange_weak(seen, index);
                parts[index + 1] = std::move(part);
            };
        });
    }
    index_rows(out, parts, source);
    for (library_part& part : parts) out.store->append(std::move(part.tracks));
    for (thread_texts& own : texts) out.store->adopt(std::move(own.arena));
    out.has_location_column =
        std::find(layout.roles.begin(), layout.roles.end(), column_role::location) != layout.roles.end();
    out.columns = layout.columns;
    out.store->keep(out.columns);
    return out;
}

parsed_library parse_library_text(std::string_view text) {
    return parse_library(library_text_bytes(text), text_source_name);
}

parsed_library parse_library_file(const std::string& path) { return parse_library(library_file(path), path); }
