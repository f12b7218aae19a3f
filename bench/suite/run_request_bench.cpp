// The run request against the least work that it cannot avoid: each track's sort key and
// grouping value formatted once, and one sort of the keys with the natural comparison.
#include <shlwapi.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <numeric>
#include <vector>

#include "allocation_counter.h"
#include "benchmarks.h"
#include "config/cfg_service_list.h"
#include "generated_library.h"
#include "interleaved_rounds.h"
#include "pfc/string_convert.h"
#include "result_table.h"
#include "runner/start_group_run.h"
#include "sdk/search_filter.h"
#include "stopwatch.h"
#include "test_host.h"

namespace {

// The headings of the scaling table spell out 100000 / 10000 and "ten times", so they must change
// with these two.
constexpr size_t small_count = 10000;
constexpr size_t large_count = 100000;

// One key per track, on one thread: the plain way to do it.
std::vector<std::wstring> format_keys(metadb_handle_list_cref tracks, const titleformat_object::ptr& script) {
    std::vector<std::wstring> keys(tracks.get_count());
    pfc::string8 text;
    for (size_t i = 0; i < keys.size(); ++i) {
        // A key is never empty: it starts with a space, and stays that lone space when the track
        // cannot be formatted.
        keys[i].assign(1, L' ');
        if (tracks[i]->format_title(nullptr, text, script, nullptr)) pfc::utf16_append_from_utf8(keys[i], text.view());
    }
    return keys;
}

struct baseline_result {
    size_t value_bytes = 0;  // keeps the grouping values from being optimised away
    size_t matches = 0;
};

// Formats all sort keys, sorts once, then formats each track's grouping value in sorted order and,
// with a filter, tests it once over the whole selection. It builds no groups and starts no job.
baseline_result baseline(metadb_handle_list_cref tracks, const service_properties& service) {
    const auto compiler = standard_api_create_t<titleformat_compiler>();
    titleformat_object::ptr sort_script, grouping_script;
    // Grouping value first, path second: a pattern of %artist% becomes %artist%|%path_sort%, so
    // the path orders the tracks that share a grouping value.
    pfc::string8 sort_pattern = service.grouping_pattern;
    sort_pattern += "|%path_sort%";
    compiler->compile(sort_script, sort_pattern);
    compiler->compile(grouping_script, service.grouping_pattern);

    const std::vector<std::wstring> keys = format_keys(tracks, sort_script);
    std::vector<uint32_t> order(keys.size());
    std::iota(order.begin(), order.end(), 0u);
    // StrCmpLogicalW compares runs of digits as numbers, so "Disc 2" comes before "Disc 10";
    // tracks with equal keys keep their selection order. Sorting indices leaves the key strings
    // where they are.
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32_t a, uint32_t b) { return StrCmpLogicalW(keys[a].c_str(), keys[b].c_str()) < 0; });

    baseline_result result;
    pfc::string8 value;
    for (uint32_t i : order)
        if (tracks[i]->format_title(nullptr, value, grouping_script, nullptr)) result.value_bytes += value.get_length();
    if (!service.filter.is_empty()) {
        // A plain bool array, since test_multi gets a bool pointer to fill and std::vector<bool>
        // has none to offer.
        const auto matches = std::make_unique<bool[]>(tracks.get_count());
        standard_api_create_t<search_filter_manager>()->create(service.filter)->test_multi(tracks, matches.get());
        result.matches = static_cast<size_t>(std::count(matches.get(), matches.get() + tracks.get_count(), true));
    }
    return result;
}

struct memory_peaks {
    int64_t request = 0;
    int64_t baseline = 0;
};

// The grouping pattern stays at the default of service_properties; the baseline reads it from the
// same object, so both sides use one pattern.
service_properties bench_service(const char* filter) {
    service_properties service;
    service.label = "Bench";
    service.path = "";  // the job then ends at once without launching anything
    service.filter = filter;
    return service;
}

// The request as the context menu makes it; the job it hands to the progress dialog ends at
// once (an empty command line launches nothing) and is finished outside the clock.
double timed_request(uint32_t service_index, metadb_handle_list_cref selection, bool& started_a_job) {
    const size_t jobs_before = test_host::jobs_started();
    stopwatch clock;
    start_group_run(service_index, selection);
    const double seconds = clock.seconds();
    // The flag is only ever cleared here, so one request without a job marks the whole benchmark.
    if (test_host::jobs_started() == jobs_before) started_a_job = false;
    test_host::wait_idle();
    test_host::take_events();
    return seconds;
}

}  // namespace

// Times the request and the baseline for two sizes, each with and without a filter, then measures
// memory in separate single runs and prints two tables. It replaces the host's library and the
// configured services and leaves its own in place.
void bench_run_request(const bench_settings& settings) {
    test_host::set_library(generated_library_tsv(large_count));
    const metadb_handle_list_t everything = shuffled_tracks(test_host::all_tracks(), 1);
    const metadb_handle_list_t selections[] = {first_tracks(everything, small_count), everything};

    const service_properties services[] = {bench_service(""), bench_service(one_genre_in_four)};
    // The list must hold just these two, in this order: filtered, 0 or 1, is both the index given
    // to start_group_run and the index into services.
    cfg_service_properties_list.remove_all();
    for (const service_properties& service : services) cfg_service_properties_list.add_item(service);

    interleaved_rounds rounds;
    bool every_request_started_a_job = true;
    // Volatile, so the compiler has to carry out the writes and cannot drop the baseline's work as
    // unused.
    volatile size_t sink = 0;
    // Names tie a timing to its later lookup, such as "baseline 10000" or "request 100000
    // filtered"; both places must build the same string.
    auto name = [](const char* side, size_t count, uint32_t filtered) {
        return std::string(side) + " " + std::to_string(count) + (filtered ? " filtered" : "");
    };
    for (uint32_t filtered = 0; filtered < 2; ++filtered) {
        for (const metadb_handle_list_t& selection : selections) {
            // filtered is copied because the loop changes it before the rounds run; selection
            // refers to an element of selections, which lives until the function returns.
            rounds.add(name("request", selection.get_count(), filtered),
                       [&, filtered] { return timed_request(filtered, selection, every_request_started_a_job); });
            rounds.add(name("baseline", selection.get_count(), filtered), [&, filtered] {
                stopwatch clock;
                const baseline_result result = baseline(selection, services[filtered]);
                sink = sink + result.value_bytes + result.matches;
                return clock.seconds();
            });
        }
    }
    rounds.run(settings.rounds_or(4), settings.verbose);

    result_table table("Run request: start_group_run against formatting and one sort", "scripts/bench.sh run",
                       {"tracks", "filter", "request", "baseline", "ratio", "goal", "met", "request bytes/track",
                        "baseline bytes/track"});
    for (uint32_t filtered = 0; filtered < 2; ++filtered) {
        for (const metadb_handle_list_t& selection : selections) {
            const size_t count = selection.get_count();
            memory_peaks peak;
            {
                // Memory is taken in a run of its own, so this scope is not open during the timed
                // rounds. The peak is read before the host is left to finish the job.
                peak_allocation_scope memory;
                start_group_run(filtered, selection);
                peak.request = memory.peak_bytes();
            }
            test_host::wait_idle();
            test_host::take_events();
            {
                peak_allocation_scope memory;
                sink = sink + baseline(selection, services[filtered]).value_bytes;
                peak.baseline = memory.peak_bytes();
            }
            const double ratio =
                rounds.median_ratio(name("request", count, filtered), name("baseline", count, filtered));
            // A missing job overrides the ratio, since quick figures for a request that did
            // nothing must not read as a goal met. Otherwise a ratio of 1.30 passes and 1.31 does
            // not.
            table.add_row({std::to_string(count), filtered ? one_genre_in_four : "none",
                           format_milliseconds(rounds.median_seconds(name("request", count, filtered))),
                           format_milliseconds(rounds.median_seconds(name("baseline", count, filtered))),
                           format_ratio(ratio), "<= 1.30x",
                           every_request_started_a_job ? format_goal(ratio, 1.3) : "NO (no job)",
                           format_count(double(peak.request) / double(count), 0),
                           format_count(double(peak.baseline) / double(count), 0)});
        }
    }
    table.add_note("With a filter, the baseline also tests the filter once over all tracks.");
    table.add_note(
        "Bytes/track: the peak of bytes held through operator new while the request ran (its job, which "
        "still holds the groups when the request returns, included), divided by the tracks.");
    table.print();

    result_table scaling("Run request: ten times the tracks", "scripts/bench.sh run",
                         {"filter", "request 100000 / 10000", "baseline 100000 / 10000", "goal", "met"});
    for (uint32_t filtered = 0; filtered < 2; ++filtered) {
        // These names use the constants, while the rounds were added under get_count(), so they
        // match only when the selections hold exactly 10000 and 100000 tracks. Work in proportion
        // to the tracks would give 10.00x; a sort grows somewhat faster, and up to 12 passes.
        const double growth =
            rounds.median_ratio(name("request", large_count, filtered), name("request", small_count, filtered));
        scaling.add_row({filtered ? one_genre_in_four : "none", format_ratio(growth),
                         format_ratio(rounds.median_ratio(name("baseline", large_count, filtered),
                                                          name("baseline", small_count, filtered))),
                         "<= 12.00x", every_request_started_a_job ? format_goal(growth, 12) : "NO (no job)"});
    }
    if (!every_request_started_a_job) scaling.add_note("WARNING: a request started no job; its figures say nothing.");
    scaling.print();
}
