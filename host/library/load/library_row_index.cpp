/*
 * Merges what the parts of a text gathered separately into one index. The parts are walked in text
 * order, and running totals of rows and lines turn numbers counted within a part into numbers for
 * the whole text. A repeated key or a part's recorded failure throws as soon as the walk meets it,
 * so the error named is the first in the text. The warning for a cut last line counts lines the
 * same way.
 */
#include "library_row_index.h"

#include <algorithm>

#include "library_error.h"
#include "library_lines.h"

void index_rows(track_key_index& by_key, const std::vector<library_part>& parts, const std::string& source) {
    size_t key_count = 0;
    for (const library_part& part : parts) key_count += part.keys.size();
    by_key.reserve(key_count);
    std::vector<size_t> first_rows, lines_before;
    // The last part whose first row is not past row. With first rows 0, 5, 5, row 5 gives 3 - 1 =
    // 2: the empty part 1 is passed over.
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
            if (k + ahead < part.keys.size()) by_key.prefetch(part.keys[k + ahead].second);
            const auto [row_in_part, key_hash] = part.keys[k];
            const size_t row = first_row + row_in_part;
            const auto earlier =
                by_key.add(key_hash, row, [&](size_t other) { return key_of(other) == key_of(row); });
            if (earlier) {
                const size_t p = part_of(*earlier);
                throw library_error(
                    line_problem(source, line_count + part.lines[row_in_part],
                                 "the same location and subsong as line " +
                                     std::to_string(lines_before[p] + parts[p].lines[*earlier - first_rows[p]])));
            }
        }
        // Checked after the part's keys, which all come from lines before the failing one: a
        // repeated key among them is the earlier error.
        if (part.failure)
            throw library_error(line_problem(source, line_count + part.failure->first, part.failure->second));
        // Blank lines count as lines but not as rows, so the two totals drift apart.
        first_row += part.tracks.size();
        line_count += part.line_count;
    }
}

std::optional<std::string> unended_short_line_warning(const std::vector<library_part>& parts,
                                                      const std::string& source, size_t column_count) {
    size_t line_count = 1;  // the header's
    for (const library_part& part : parts) {
        if (const auto& short_line = part.unended_short_line)
            return line_problem(source, line_count + short_line->first,
                                "the last line has no line end and " + std::to_string(short_line->second) +
                                    " cells of " + std::to_string(column_count) +
                                    ": it may be cut short (its missing cells are read as empty)");
        line_count += part.line_count;
    }
    return std::nullopt;
}
