#include "track_library.h"

#include <windows.h>

#include <algorithm>
#include <charconv>
#include <vector>

#include "file_messages.h"
#include "library_track.h"
#include "owned_handle.h"
#include "pfc/string_convert.h"
#include "text_case.h"
#include "track_key_index.h"

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

std::string read_whole_file(const std::string& path) {
    const auto wide_path = pfc::utf16_from_utf8_strict(path);
    if (!wide_path) throw library_error(path + ": the file name is not valid UTF-8");
    const owned_handle file(CreateFileW(wide_path->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) throw library_error(file_problem(*wide_path, GetLastError()));
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > 0x40000000)
        throw library_error(path + ": the file cannot be read");
    std::string text(static_cast<size_t>(size.QuadPart), '\0');
    size_t done = 0;
    while (done < text.size()) {
        DWORD got = 0;
        if (!ReadFile(file.get(), text.data() + done, DWORD(text.size() - done), &got, nullptr) || got == 0)
            throw library_error(path + ": the file cannot be read");
        done += got;
    }
    return text;
}

struct parsed_row {
    size_t line = 0;  // in the library text, from 1
    std::string location;
    uint32_t subsong = 0;
    std::shared_ptr<const track_fields> fields;
};

// The rows of a library text and, for every row with a location, its row by track key.
struct parsed_library {
    std::vector<parsed_row> rows;
    track_key_index by_key;
    bool has_location_column = false;
    std::vector<std::string> warnings;

    std::pair<std::string_view, uint32_t> row_key(size_t row) const { return {rows[row].location, rows[row].subsong}; }
};

// Reads a library text line by line; every failure names the source and the line.
class library_parser {
public:
    library_parser(std::string_view text, const std::string& source) : m_text(text), m_source(source) {}

    parsed_library parse() {
        if (m_text.substr(0, byte_order_mark.size()) == byte_order_mark) m_text.remove_prefix(byte_order_mark.size());
        check_utf8();
        if (m_text.find_first_not_of("\r\n") == std::string_view::npos)
            throw library_error(m_source + ": the file is empty (its first row must name the columns)");
        std::string_view line;
        next_line(line);
        read_header(line);
        parsed_library out;
        out.has_location_column = std::find(m_roles.begin(), m_roles.end(), column_role::location) != m_roles.end();
        out.warnings = std::move(m_warnings);
        while (next_line(line)) {
            if (line.empty()) continue;
            read_row(line, out);
        }
        return out;
    }

private:
    enum class column_role { location, subsong, unreadable, field };

    // Spreadsheets and hand-edited files leave blanks that nobody sees.
    static std::string_view without_blanks(std::string_view text) {
        const size_t first = text.find_first_not_of(' ');
        if (first == std::string_view::npos) return {};
        return text.substr(first, text.find_last_not_of(' ') - first + 1);
    }

    [[noreturn]] void fail(const std::string& what) const {
        throw library_error(m_source + ": line " + std::to_string(m_line) + ": " + what);
    }

    // Line by line (a '\n' never splits a UTF-8 sequence), so that the failure names its line.
    void check_utf8() {
        const size_t start = m_pos;
        std::string_view line;
        while (next_line(line))
            if (!pfc::is_utf8(line)) fail("text is not valid UTF-8");
        m_pos = start;
        m_line = 0;
    }

    bool next_line(std::string_view& line) {
        if (m_pos >= m_text.size()) return false;
        size_t end = m_text.find('\n', m_pos);
        if (end == std::string_view::npos) end = m_text.size();
        line = m_text.substr(m_pos, end - m_pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        m_pos = end + 1;
        ++m_line;
        return true;
    }

    void read_header(std::string_view line) {
        auto columns = std::make_shared<library_columns>();
        size_t start = 0;
        for (;;) {
            const size_t tab = line.find('\t', start);
            const std::string_view written = line.substr(start, tab == std::string_view::npos ? tab : tab - start);
            const std::string name = lower_ascii(without_blanks(written));
            if (name.empty()) fail("a column has no name");
            if (name.size() != written.size())
                m_warnings.push_back(m_source + ": line 1: the column \"" + std::string(written) + "\" is read as \"" +
                                     name + "\" (blanks around a column name do not count)");
            for (size_t i = 0; i < m_roles.size(); ++i)
                if (m_names[i] == name) fail("the column \"" + name + "\" is named twice");
            m_names.push_back(name);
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
        m_columns = std::move(columns);
    }

    void read_row(std::string_view line, parsed_library& out) {
        // Fewer cells than columns is how spreadsheets write empty cells at the end of a row.
        const size_t cells = size_t(std::count(line.begin(), line.end(), '\t')) + 1;
        if (cells > m_roles.size())
            fail("expected " + std::to_string(m_roles.size()) + " cells, found " + std::to_string(cells));
        parsed_row row;
        row.line = m_line;
        auto fields = std::make_shared<track_fields>();
        fields->columns = m_columns;
        fields->text.reserve(line.size());
        fields->ends.reserve(m_columns->names.size());
        size_t start = 0;
        for (const column_role role : m_roles) {
            const size_t tab = std::min(line.find('\t', std::min(start, line.size())), line.size());
            const std::string_view cell = start < line.size() ? line.substr(start, tab - start) : std::string_view();
            start = tab + 1;
            switch (role) {
                case column_role::location:
                    row.location = cell;
                    break;
                case column_role::subsong:
                    row.subsong = read_number(cell, "subsong");
                    break;
                case column_role::unreadable:
                    fields->unreadable = read_number(cell, "unreadable") != 0;
                    break;
                case column_role::field:
                    fields->text += cell;
                    fields->ends.push_back(static_cast<uint32_t>(fields->text.size()));
                    break;
            }
        }
        row.fields = std::move(fields);
        if (!row.location.empty()) {
            const auto earlier = out.by_key.add(row.location, row.subsong, out.rows.size(),
                                                [&](size_t other) { return out.row_key(other); });
            if (earlier) fail("the same location and subsong as line " + std::to_string(out.rows[*earlier].line));
        }
        out.rows.push_back(std::move(row));
    }

    uint32_t read_number(std::string_view cell, const char* column) const {
        uint32_t value = 0;
        if (cell.empty()) return 0;
        const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
        if (error != std::errc() || end != cell.data() + cell.size())
            fail(std::string("the ") + column + " \"" + std::string(cell) + "\" is not a whole number");
        return value;
    }

    std::string_view m_text;
    const std::string& m_source;
    size_t m_pos = 0;
    size_t m_line = 0;
    std::vector<std::string> m_names;
    std::vector<std::string> m_warnings;
    std::vector<column_role> m_roles;
    std::shared_ptr<const library_columns> m_columns;
};

constexpr const char* text_source_name = "library text";

// The file's rows; its text is gone by the time they are answered (a million tracks' is 200 MB).
parsed_library parse_library_file(const std::string& path) {
    const std::string contents = read_whole_file(path);
    return library_parser(contents, path).parse();
}

}  // namespace

struct track_library::impl {
    std::vector<service_ptr_t<library_track>> tracks;
    bool has_location_column = false;
    std::vector<std::string> warnings;
    std::string file;  // empty when loaded from text
    std::string text;  // the last text loaded with load_text

    parsed_library read_source() const {
        return file.empty() ? library_parser(text, text_source_name).parse() : parse_library_file(file);
    }

    // Rows matched by key only on a reload, which parses the file again; a million keys would
    // hold 150 MB meanwhile.
    void take(parsed_library parsed) {
        parsed.by_key = {};
        std::vector<service_ptr_t<library_track>> made;
        made.reserve(parsed.rows.size());
        for (auto& row : parsed.rows)
            made.push_back(
                fb2k_service_new<library_track>(std::move(row.location), row.subsong, std::move(row.fields)));
        tracks = std::move(made);
        has_location_column = parsed.has_location_column;
        warnings = std::move(parsed.warnings);
    }
};

track_library::track_library() : m_impl(std::make_unique<impl>()) {}
track_library::~track_library() = default;

void track_library::load_file(const std::string& path) {
    m_impl->take(parse_library_file(path));  // the file's text goes before the tracks are made
    m_impl->file = path;
    m_impl->text.clear();
}

void track_library::load_text(std::string_view tsv) {
    std::string text(tsv);
    m_impl->take(library_parser(text, text_source_name).parse());
    m_impl->file.clear();
    m_impl->text = std::move(text);
}

bool track_library::has_location_column() const { return m_impl->has_location_column; }

const std::vector<std::string>& track_library::warnings() const { return m_impl->warnings; }

size_t track_library::count() const { return m_impl->tracks.size(); }

metadb_handle_ptr track_library::track(size_t row) const {
    if (row >= m_impl->tracks.size()) throw pfc::exception_invalid_params("no library row " + std::to_string(row));
    return m_impl->tracks[row];
}

metadb_handle_list_t track_library::all() const {
    metadb_handle_list_t out;
    out.reserve(m_impl->tracks.size());
    for (const auto& track : m_impl->tracks) out.add_item(track);
    return out;
}

void track_library::reload(metadb_handle_list_cref tracks) {
    if (tracks.is_empty()) return;
    parsed_library fresh = m_impl->read_source();
    for (const auto& handle : tracks) {
        auto* track = dynamic_cast<library_track*>(handle.get_ptr());
        if (!track || !*track->get_path()) continue;
        const auto found = fresh.by_key.find(track->get_path(), track->get_subsong_index(),
                                             [&](size_t row) { return fresh.row_key(row); });
        if (found) track->set_fields(fresh.rows[*found].fields);
    }
}
