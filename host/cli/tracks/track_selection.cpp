/*
 * Turns the command line's track options into a list of handles. Row numbers are resolved against
 * the library first, and the query then filters that list, so rows count library positions and not
 * positions among the matches. Bad rows, ranges and queries end in a usage_error.
 */
#include "track_selection.h"

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "command.h"
#include "count_text.h"
#include "host_session.h"
#include "library_parser.h"
#include "sdk/search_filter.h"

namespace {

// One row of --tracks, within the library.
size_t library_row(const track_library& library, const std::string& text, const std::string& what) {
    // Rows count from 0, so the highest valid one is count() - 1.
    const size_t row = parse_count(text, what);
    if (row >= library.count())
        throw usage_error("no track " + text + " in the library (it has " + std::to_string(library.count()) + ")");
    return row;
}

// I,J-K,...: rows and ranges of rows, each range from its first row to its last. All of them are
// checked, and counted, before a track is taken.
metadb_handle_list_t rows_of(track_library& library, const std::string& list) {
    std::vector<std::pair<size_t, size_t>> ranges;
    uint64_t rows = 0;
    for (size_t start = 0;;) {
        const size_t comma = list.find(',', start);
        const std::string word = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const size_t dash = word.find('-');
        // The first dash splits the word, so in "1-2-3" the text after it, "2-3", goes to the row
        // parser whole.
        if (dash == std::string::npos) {
            const size_t row = library_row(library, word, "track index");
            ranges.emplace_back(row, row);
        } else {
            const std::string what = "track range \"" + word + "\": row";
            const size_t first = library_row(library, word.substr(0, dash), what);
            const size_t last = library_row(library, word.substr(dash + 1), what);
            // A backwards range must stop here, because the unsigned subtraction in the row count
            // below would wrap around.
            if (last < first)
                throw usage_error("bad track range \"" + word + "\": it runs backwards, from row " +
                                  std::to_string(first) + " down to " + std::to_string(last));
            ranges.emplace_back(first, last);
        }
        // Both ends belong to the range: "5,9-12" adds 1 and then 12 - 9 + 1 = 4, 5 rows in all. A
        // repeated row counts each time.
        rows += ranges.back().second - ranges.back().first + 1;
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // The limit holds for the sum and not for each range, since repeated ranges can select more
    // rows than the library has. Checking it before the list is built keeps a short argument from
    // growing a huge one.
    if (rows > largest_library_tracks)
        throw usage_error("--tracks selects " + counted(rows, "row", "rows") + ", more than host.exe takes (" +
                          grouped_digits(largest_library_tracks) + ")");
    metadb_handle_list_t tracks;
    for (const auto& [first, last] : ranges)
        for (size_t row = first; row <= last; ++row) tracks.add_item(library.track(row));
    return tracks;
}

metadb_handle_list_t matching(service_registry& registry, const metadb_handle_list_t& tracks,
                              const std::string& query) {
    const auto managers = registry.all_of<search_filter_manager>();
    if (managers.empty()) throw std::runtime_error("the host has no search filter");
    search_filter::ptr filter;
    try {
        filter = managers.front()->create(query.c_str());
    } catch (const exception_search_query& error) {
        // The host's filter quotes the query itself, cut short when it is long.
        constexpr std::string_view lead = "Invalid search query ";
        const std::string_view why = error.what();
        // When the filter's message starts with the lead, the rest already quotes the query and
        // follows "bad query " directly; otherwise the query is put in front of the message.
        throw usage_error("bad query " + (why.starts_with(lead) ? std::string(why.substr(lead.size()))
                                                                : "\"" + query + "\": " + std::string(why)));
    }
    // The parentheses start every flag at false, and the extra element keeps the array from being
    // empty when there are no tracks.
    std::unique_ptr<bool[]> matches(new bool[tracks.get_count() + 1]());
    filter->test_multi(tracks, matches.get());
    metadb_handle_list_t out;
    // Flags go by position, so the order of the tracks and their repeats survive the filter.
    for (size_t i = 0; i < tracks.get_count(); ++i)
        if (matches[i]) out.add_item(tracks[i]);
    return out;
}

}  // namespace

metadb_handle_list_t select_tracks(host_session& session, const command_arguments& arguments) {
    const auto rows = arguments.option("--tracks");
    metadb_handle_list_t tracks = rows ? rows_of(session.library(), *rows) : session.library().all();
    if (const auto query = arguments.option("--select")) tracks = matching(session.registry(), tracks, *query);
    return tracks;
}
