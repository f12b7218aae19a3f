/*
 * Parses the tab-separated header of a library text into one role per column, in file order, and a
 * separate list of names for the columns that are plain fields. Rows can then be read by position.
 * Problems either throw a library_error or, for stray blanks, add a warning to the caller's list.
 */
#include "library_layout.h"

#include <algorithm>

#include "library_error.h"
#include "library_lines.h"
#include "text_case.h"

namespace {

// Spreadsheets and hand-edited files leave blanks that nobody sees.
std::string_view without_blanks(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    // For "  a b " this is substr(2, 4 - 2 + 1), "a b": inner blanks stay.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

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
        // An empty line or a tab at the end of the header also ends here, as each leaves an empty
        // last name.
        if (name.empty()) fail("a column has no name");
        // Names are compared trimmed and in lower case, so "Title" and " title" clash.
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
            // "Location", "Title" and "Subsong" give the roles location, field, subsong, but names
            // holds just "title": a field's index there is not its column index.
            layout.roles.push_back(column_role::field);
            layout.columns->names.push_back(name);
        }
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    return layout;
}
