// %path_group% for groups of 100, 1,000 and 10,000 tracks: the cost per track must not grow
// with the group. The baseline asks the host for each track's display path and appends it in
// quotation marks, which any expansion of the field has to do.
#include <string>
#include <vector>

#include "benchmarks.h"
#include "generated_library.h"
#include "interleaved_rounds.h"
#include "result_table.h"
#include "runner/expand_command_line.h"
#include "sdk/filesystem.h"
#include "stopwatch.h"
#include "test_host.h"

namespace {

// In ascending order: the last size sets how large the library must be, and each row of the table
// is compared with the size before it. Each size divides 100,000 without remainder, so the cases
// handle exactly the same number of tracks.
constexpr size_t group_sizes[] = {100, 1000, 10000};
// Every case expands this many tracks per measurement, in groups of its size.
constexpr size_t tracks_per_measurement = 100000;
constexpr const char* command_pattern = "\"C:\\Tools\\tag.exe\" --write %path_group%";

// Expands the same group until the track total is reached: a group of 1,000 is expanded 100 times,
// one of 10,000 ten times. The group must not be empty, or the count of tracks done would never
// advance.
double time_expansions(const titleformat_object::ptr& script, metadb_handle_list_cref group, size_t& sink) {
    pfc::string8 command_line;
    stopwatch clock;
    for (size_t done = 0; done < tracks_per_measurement; done += group.get_count()) {
        expand_command_line(script, group, 0, command_line);
        sink += command_line.get_length();
    }
    return clock.seconds();
}

// Goes through the group as often as time_expansions does, so the two times compare directly. Both
// strings live outside the loop and are reused from one pass to the next.
double time_baseline(metadb_handle_list_cref group, size_t& sink) {
    pfc::string8 display_path;
    std::string text;
    stopwatch clock;
    for (size_t done = 0; done < tracks_per_measurement; done += group.get_count()) {
        text.clear();
        for (const metadb_handle_ptr& track : group) {
            filesystem::g_get_display_path(track->get_path(), display_path);
            text += '"';
            text += display_path.view();
            text += "\" ";
        }
        sink += text.size();
    }
    return clock.seconds();
}

}  // namespace

void bench_expansion(const bench_settings& settings) {
    // Exactly as many tracks as the largest group needs; the smaller groups are taken from the
    // start of the same list.
    test_host::set_library(generated_library_tsv(group_sizes[std::size(group_sizes) - 1]));
    const metadb_handle_list_t tracks = test_host::all_tracks();
    titleformat_object::ptr script;
    standard_api_create_t<titleformat_compiler>()->compile(script, command_pattern);

    // Filled completely before the measurements are added, because their lambdas refer to its
    // elements and a later push_back could move them.
    std::vector<metadb_handle_list_t> groups;
    for (size_t size : group_sizes) groups.push_back(first_tracks(tracks, size));

    interleaved_rounds rounds;
    // Takes up the length of each result, so that the compiler cannot drop the work as unused. It
    // must outlive the run, as the lambdas hold it by reference.
    size_t sink = 0;
    // The sizes next to each other: their comparison is the one that counts.
    for (const metadb_handle_list_t& group : groups)
        rounds.add("expand " + std::to_string(group.get_count()), [&] { return time_expansions(script, group, sink); });
    for (const metadb_handle_list_t& group : groups)
        rounds.add("baseline " + std::to_string(group.get_count()), [&] { return time_baseline(group, sink); });
    rounds.run(settings.rounds_or(8), settings.verbose);

    result_table table("Expansion: %path_group% per track, by group size", "scripts/bench.sh expand",
                       {"tracks in the group", "per track", "baseline per track", "against baseline",
                        "per track against the next smaller group", "goal", "met"});
    for (size_t i = 0; i < std::size(group_sizes); ++i) {
        // Has to give the same names as the group counts used when the measurements were added.
        const std::string size = std::to_string(group_sizes[i]);
        // Dividing by the tracks of one measurement gives the cost of a single track: 0.2 seconds
        // for 100,000 tracks is 2 microseconds.
        std::vector<std::string> row = {
            size, format_microseconds(rounds.median_seconds("expand " + size) / tracks_per_measurement),
            format_microseconds(rounds.median_seconds("baseline " + size) / tracks_per_measurement),
            format_ratio(rounds.median_ratio("expand " + size, "baseline " + size))};
        // The smallest group has nothing smaller to compare with, so dashes fill its last three
        // columns.
        if (i == 0) {
            row.insert(row.end(), {"-", "-", "-"});
        } else {
            // The times cover equally many tracks, so their ratio is already the ratio per track.
            // It stays near 1 when the work grows in step with the group; work growing with its
            // square would bring it near 10.
            const double growth = rounds.median_ratio("expand " + size, "expand " + std::to_string(group_sizes[i - 1]));
            row.insert(row.end(), {format_ratio(growth), "<= 1.20x", format_goal(growth, 1.2)});
        }
        table.add_row(row);
    }
    table.add_note(std::string("Pattern: ") + command_pattern + "; each measurement expands " +
                   std::to_string(tracks_per_measurement) + " tracks in groups of the size shown.");
    table.print();
}
