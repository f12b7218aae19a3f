/*
 * Turns the first line of a library text into the layout by which its rows are read. read_head
 * checks the raw line, then passes it without its carriage return to read_header, which splits it
 * at tabs and gives each column a role. Problems that leave the header unusable throw
 * library_error; blanks trimmed from a name only add a warning.
 */
#include "library_layout.h"

#include <algorithm>

#include "library_error.h"
#include "library_lines.h"
#include "pfc/string_convert.h"
#include "text_case.h"

namespace {

// Spreadsheets and hand-edited files leave blanks that nobody sees.
std::string_view without_blanks(std::string_view text) {
    // Only spaces are trimmed.
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

library_layout read_header(std::string_view line, const std::string& source, std::vector<std::string>& warnings) {
    const auto fail = [&](const std::string& what) { throw library_error(line_problem(source, 1, what)); };
    library_layout layout;
    layout.columns = std::make_shared<library_columns>();
    std::vector<std::string> names;
    std::vector<std::string_view> written_names;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        // Without a further tab the count is npos, which takes the rest of the line.
        const std::string_view written = line.substr(start, tab == std::string_view::npos ? tab : tab - start);
        const std::string name = lower_ascii(without_blanks(written));
        const std::string column = std::to_string(names.size() + 1);
        // A name of blanks only fails too, and is quoted in the message since it looks empty
        // there.
        if (name.empty())
            fail("column " + column + (written.empty() ? "" : " (\"" + std::string(written) + "\")") + " has no name");
        // Names are compared trimmed and in lower case, so "Title" and " title" clash; the message
        // quotes both as written.
        if (const auto same = std::find(names.begin(), names.end(), name); same != names.end()) {
            const size_t other = size_t(same - names.begin());
            fail("columns " + std::to_string(other + 1) + " and " + column + " (\"" +
                 std::string(written_names[other]) + "\" and \"" + std::string(written) + "\") have the same name");
        }
        // Lengths differ only when blanks were cut, so "Title" read as "title" gives no warning.
        if (name.size() != written.size())
            warnings.push_back(line_problem(source, 1,
                                            "the column \"" + std::string(written) + "\" is read as \"" + name +
                                                "\" (blanks around a column name do not count)"));
        written_names.push_back(written);
        names.push_back(name);
        if (name == "location") {
            layout.roles.push_back(column_role::location);
        } else if (name == "subsong") {
            layout.roles.push_back(column_role::subsong);
        } else if (name == "unreadable") {
            layout.roles.push_back(column_role::unreadable);
        } else {
            layout.roles.push_back(column_role::field);
            // roles has an entry for every column, names only for field columns, so their indexes
            // differ: in a header of location, title, artist, title is roles[1] but names[0].
            layout.columns->names.push_back(name);
        }
        // Tested after the name is handled, so a tab at the end of the line leaves an empty last
        // name, which fails.
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    return layout;
}

library_layout read_head(const text_beginning& beginning, const std::string& source,
                         std::vector<std::string>& warnings) {
    const std::string_view lines = beginning.lines;
    const size_t first_end = lines.find('\n');
    // The lines after it are read as rows are (a blank line 1 is refused before them).
    const std::string_view first = lines.substr(0, std::min(first_end, lines.size()));
    // A carriage return inside line 1 is what a file whose lines end with carriage returns only
    // (an old Mac's) looks like, also where its last line ends with a line feed.
    const std::string_view unended = without_carriage_return(first);
    // Fails when something follows a carriage return, as the b in "a\rb". Without one, find gives
    // npos and the search from there finds nothing.
    if (unended.find_first_not_of('\r', unended.find('\r')) != std::string_view::npos)
        throw library_error(line_problem(source, 1,
                                         "the lines end with carriage returns only; a line ends with a line feed "
                                         "(LF, or CR LF)"));
    // A line cut short for its length has no line feed in beginning, so too_long counts only then.
    if (first.size() > longest_line_bytes || (beginning.too_long && first_end == std::string_view::npos))
        throw library_error(line_problem(source, 1, too_long_line));
    if (!pfc::is_utf8(first)) throw library_error(line_problem(source, 1, line_not_utf8));
    if (first.find('\0') != std::string_view::npos) throw library_error(line_problem(source, 1, line_with_nul));
    // An empty line passes the checks above; read_header would report it as a column without a
    // name.
    if (!beginning.has_header)
        throw library_error(source + ": the file is empty (its first row must name the columns)");
    return read_header(without_carriage_return(first), source, warnings);
}
