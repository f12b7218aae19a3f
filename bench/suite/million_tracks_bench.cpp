// "Select all, run a service" on libraries of 10,000 to 1,000,000 tracks whose filter leaves one
// album in a hundred: through host.exe (its library load, the run, the peak memory of each) and
// in process (the request against formatting every track twice, the least it must do).
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <optional>

#include "allocation_counter.h"
#include "benchmarks.h"
#include "child_process.h"
#include "config/cfg_service_list.h"
#include "generated_library.h"
#include "host_files.h"
#include "host_runtime.h"
#include "interleaved_rounds.h"
#include "pfc/string_convert.h"
#include "realistic_library.h"
#include "result_table.h"
#include "runner/start_group_run.h"
#include "stopwatch.h"
#include "test_host.h"
#include "threads/for_each_block.h"
#include "track_library.h"

namespace {

// In rising order, each ten times the one before: the growth figures divide neighbouring entries,
// and in_process takes entries 1 and 2 for its two selections.
constexpr size_t library_sizes[] = {10000, 100000, 1000000};
constexpr const char* default_grouping = "%album artist%|%date%|%album%";

std::string library_name(size_t count) { return "library_" + std::to_string(count) + ".tsv"; }

// What repeated launches of one command gave: a time for each launch, the highest memory peaks
// over all of them, and how many exited with a code other than the expected one.
struct process_figures {
    std::vector<double> seconds;
    uint64_t peak_private = 0;
    uint64_t peak_working_set = 0;
    size_t failures = 0;

    // Serves as the measure of a case in interleaved_rounds. A launch with the wrong exit code
    // still adds its time, so that the entries of two cases stay paired by round; the failures are
    // only counted here and reported under the table.
    double measure(const std::wstring& command_line, uint32_t expected_exit_code) {
        const finished_process done = run_child_process(command_line);
        peak_private = std::max(peak_private, done.peak_private_bytes);
        peak_working_set = std::max(peak_working_set, done.peak_working_set);
        if (done.exit_code != expected_exit_code) ++failures;
        seconds.push_back(done.seconds);
        return done.seconds;
    }
};

std::string mib(uint64_t bytes) { return format_count(double(bytes) / (1024.0 * 1024.0), 0) + " MiB"; }
std::string per_track(uint64_t bytes, size_t tracks) { return format_count(double(bytes) / double(tracks), 0); }

// Runs two child processes per library size, one that loads the library and one that loads it and
// runs the service, and takes the difference between them as the cost of the request.
void through_host(const bench_settings& settings, const std::wstring& folder) {
    const std::wstring profile = folder + L"\\profile";
    make_profile(profile, {{"Shoegaze albums", "", one_album_in_a_hundred, 1, true}});

    interleaved_rounds rounds;
    process_figures start_up[std::size(library_sizes)], whole_run[std::size(library_sizes)];
    for (size_t i = 0; i < std::size(library_sizes); ++i) {
        const std::wstring library = folder + L"\\" + pfc::utf16_from_utf8(library_name(library_sizes[i]));
        const std::string n = std::to_string(library_sizes[i]);
        // i and library are copied because they end with this pass of the loop, while the
        // callbacks run later. The figures and the profile path are used by reference and last
        // until the function returns.
        rounds.add("start-up " + n,
                   [&, i, library] { return start_up[i].measure(host_command_line(profile, library, {"info"}), 0); });
        rounds.add("run " + n, [&, i, library] {
            // The component says that the command line is empty, and host.exe exits with 3 for that.
            return whole_run[i].measure(host_command_line(profile, library, {"run", "0"}), 3);
        });
    }
    // No warm-up round here: process_figures keeps the time and peaks of every call, even of a
    // round that interleaved_rounds leaves unrecorded, so a warm-up would get into the medians
    // below.
    rounds.run(settings.rounds_or(2), settings.verbose, false);

    result_table table("Million tracks through host.exe: select all, run a service that keeps one album in a hundred",
                       "scripts/bench.sh million",
                       {"tracks", "start-up (library load)", "run", "run less start-up", "start-up peak", "run peak",
                        "start-up bytes/track", "request bytes/track", "run peak bytes/track", "goal", "met"});
    // Only the largest library is held to the memory goal: 300 bytes for each of 1,000,000 tracks
    // is 300,000,000 bytes, about 286 MiB.
    const size_t last = std::size(library_sizes) - 1;
    for (size_t i = 0; i < std::size(library_sizes); ++i) {
        const size_t count = library_sizes[i];
        const std::string n = std::to_string(count);
        std::vector<double> request;
        // Entry r of both lists comes from the same round, so a slow moment of the machine tends
        // to fall on both. A run of 6.0 s beside a start-up of 4.5 s leaves 1.5 s for the request.
        for (size_t r = 0; r < whole_run[i].seconds.size(); ++r)
            request.push_back(whole_run[i].seconds[r] - start_up[i].seconds[r]);
        // The peaks are unsigned, so a start-up peak above the run's would wrap round to a huge
        // number; the difference is taken as 0 then.
        const uint64_t request_peak = whole_run[i].peak_private > start_up[i].peak_private
                                          ? whole_run[i].peak_private - start_up[i].peak_private
                                          : 0;
        table.add_row({n, format_milliseconds(median(start_up[i].seconds)),
                       format_milliseconds(median(whole_run[i].seconds)), format_milliseconds(median(request)),
                       mib(start_up[i].peak_private), mib(whole_run[i].peak_private),
                       per_track(start_up[i].peak_private, count), per_track(request_peak, count),
                       per_track(whole_run[i].peak_private, count), i == last ? "run peak <= 300 bytes/track" : "-",
                       i == last ? (whole_run[i].peak_private <= 300 * uint64_t{count} ? "yes" : "NO") : "-"});
    }
    table.add_note(
        "Peak: the process's committed private memory at its highest (sampled every 20 ms while it runs); start-up "
        "is host.exe info, run is host.exe run 0. Request bytes/track: run peak less start-up peak, per track; run "
        "peak bytes/track: the library and what the run adds, per track. The service's command line is empty, so the "
        "job ends at once after the request: what is measured is the library load and the request.");
    // Times of failed processes are already in the medians, so the table is still printed but
    // carries a warning.
    size_t failures = 0;
    for (size_t i = 0; i < std::size(library_sizes); ++i) failures += whole_run[i].failures + start_up[i].failures;
    if (failures)
        table.add_note("WARNING: " + std::to_string(failures) + " processes failed; the figures say nothing.");
    table.print();

    result_table growth("Million tracks through host.exe: growth", "scripts/bench.sh million",
                        {"measure", "100000 / 10000", "1000000 / 100000", "goal", "met"});
    // value_at takes an index into library_sizes. Only the step from the middle to the large
    // library is judged: medians of 1.0, 10.5 and 115.5 s give 10.50x and 11.00x, and the 11 is
    // what is held against 12.
    auto add_growth = [&](const std::string& what, auto value_at, bool with_goal) {
        const double small = value_at(0), middle = value_at(1), large = value_at(2);
        const double ratio = large / middle;
        growth.add_row({what, format_ratio(middle / small), format_ratio(ratio),
                        with_goal ? "<= 12.00x" : "linear: ~10x", with_goal ? format_goal(ratio, 12) : "-"});
    };
    add_growth(
        "start-up", [&](size_t i) { return median(start_up[i].seconds); }, false);
    add_growth(
        "run less start-up",
        [&](size_t i) {
            // The differences are taken round by round before the median, as in the first table,
            // so that both tables speak of the same figure.
            std::vector<double> request;
            for (size_t r = 0; r < whole_run[i].seconds.size(); ++r)
                request.push_back(whole_run[i].seconds[r] - start_up[i].seconds[r]);
            return median(request);
        },
        true);
    add_growth(
        "whole run", [&](size_t i) { return median(whole_run[i].seconds); }, true);
    growth.add_row({"run peak", format_ratio(double(whole_run[1].peak_private) / double(whole_run[0].peak_private)),
                    format_ratio(double(whole_run[2].peak_private) / double(whole_run[1].peak_private)), "-", "-"});
    growth.print();
}

// Each track's sort key and grouping value formatted once, blocks of tracks shared out to
// thread_count threads (one: the calling thread alone): no sort, no groups.
size_t format_twice(metadb_handle_list_cref tracks, const titleformat_object::ptr& sort_script,
                    const titleformat_object::ptr& grouping_script, size_t thread_count) {
    constexpr size_t block_size = 64;
    std::atomic<size_t> bytes{0};
    // The outer lambda makes a block function that owns its text. The buffer is reused from block
    // to block, and functions made by separate calls share no text; mutable is needed because
    // formatting writes into that captured copy.
    for_each_block(block_count_of(tracks.get_count(), block_size), thread_count, [&](size_t) {
        return [&, text = pfc::string8()](size_t block) mutable {
            size_t formatted = 0;
            // The last block may be short: 100 tracks make block 0 of tracks 0 to 63 and block 1
            // of tracks 64 to 99, where the end would otherwise be 128.
            const size_t end = std::min((block + 1) * block_size, tracks.get_count());
            for (size_t i = block * block_size; i < end; ++i) {
                if (tracks[i]->format_title(nullptr, text, sort_script, nullptr)) formatted += text.get_length();
                if (tracks[i]->format_title(nullptr, text, grouping_script, nullptr)) formatted += text.get_length();
            }
            // Added once per block and not per track, so that the threads seldom contend for the
            // shared counter and it weighs little in the time measured.
            bytes += formatted;
        };
    });
    return bytes;
}

// The process on its first processor while it lives, then on all it had.
class one_processor_scope {
public:
    // Remembers the process's affinity mask for the destructor and narrows it to its lowest set
    // bit. A mask of 12 is binary 1100; 1100 & ~1011 leaves 0100, so only the third processor
    // remains.
    one_processor_scope() {
        DWORD_PTR system = 0;
        GetProcessAffinityMask(GetCurrentProcess(), &m_mask, &system);
        SetProcessAffinityMask(GetCurrentProcess(), m_mask & ~(m_mask - 1));
    }
    ~one_processor_scope() { SetProcessAffinityMask(GetCurrentProcess(), m_mask); }
    // A copy would put the mask back a second time, possibly while another scope still needs the
    // process on one processor.
    one_processor_scope(const one_processor_scope&) = delete;
    one_processor_scope& operator=(const one_processor_scope&) = delete;

private:
    DWORD_PTR m_mask = 0;
};

// Times the call to start_group_run alone. The job it starts is waited for and its events are
// dropped after the clock has been read, so that neither runs on into the next case.
double timed_request(metadb_handle_list_cref selection, bool& started_a_job) {
    const size_t jobs_before = test_host::jobs_started();
    stopwatch clock;
    start_group_run(0, selection);
    const double seconds = clock.seconds();
    // The flag is only ever cleared, so a single request without a job stays visible after all the
    // rounds.
    if (test_host::jobs_started() == jobs_before) started_a_job = false;
    test_host::wait_idle();
    test_host::take_events();
    return seconds;
}

// Compares the time of a request with that of format_twice over the same tracks, first in timed
// rounds, then with one more request per selection to measure its memory. It needs the largest
// library file to be written already.
void in_process(const bench_settings& settings, const std::wstring& folder) {
    test_host::runtime().library().load_file(
        pfc::utf8_from_utf16(folder + L"\\" + pfc::utf16_from_utf8(library_name(library_sizes[2]))));
    const metadb_handle_list_t everything = test_host::all_tracks();
    // Both selections come from the one loaded library, so the 100,000 tracks are measured while
    // all 1,000,000 are in memory.
    const metadb_handle_list_t selections[] = {first_tracks(everything, library_sizes[1]), everything};

    service_properties service;
    service.label = "Shoegaze albums";
    service.path = "";  // the job then ends at once
    service.filter = one_album_in_a_hundred;
    // The list is emptied first so that this service gets index 0, the index that both calls of
    // start_group_run pass.
    cfg_service_properties_list.remove_all();
    cfg_service_properties_list.add_item(service);

    const auto compiler = standard_api_create_t<titleformat_compiler>();
    titleformat_object::ptr sort_script, grouping_script;
    pfc::string8 sort_pattern = default_grouping;
    // Only the sort key ends in the path; the grouping script is compiled from the pattern without
    // it, so the two formatted texts of a track differ.
    sort_pattern += "|%path_sort%";
    compiler->compile(sort_script, sort_pattern);
    compiler->compile(grouping_script, default_grouping);

    // Both sides of a ratio on the same processors: one, then every one the process has.
    struct processors {
        const char* name;
        // Narrows the affinity for both sides of the ratio and also keeps format_twice to one
        // thread.
        bool one;
        // The highest ratio of request to formatting that meets the goal: with 2.0, a request of 3
        // s beside a formatting of 1.6 s gives 1.875 and passes.
        double goal;
    };
    constexpr processors settings_of_processors[] = {{"1 processor", true, 2.0}, {"every processor", false, 1.5}};
    // Read once before any case narrows the affinity, and then used both as the thread count of
    // format_twice and as the figure in the table.
    const size_t every_processor = usable_processor_count();
    interleaved_rounds rounds;
    // Shared by all the request cases: one request that starts no job turns the verdict of every
    // row into a NO, since its time would not stand for the whole request.
    bool every_request_started_a_job = true;
    // Storing the byte totals in a volatile keeps the compiler from dropping the formatting as
    // work without a result.
    volatile size_t sink = 0;
    // Two selections, two processor settings and two sides make eight cases. A request and its
    // formatting are added one after the other, so they run back to back in each round.
    for (const metadb_handle_list_t& selection : selections) {
        for (const processors& on : settings_of_processors) {
            // The table loop builds these names again, such as "100000 1 processor", and must
            // spell them the same way: looking up an unknown name throws.
            const std::string n = std::to_string(selection.get_count()) + " " + on.name;
            rounds.add("request " + n, [&, on] {
                // The optional lives until the callback returns, so on one processor the wait for
                // the job is pinned as well, and the full mask is back before the next case
                // starts.
                std::optional<one_processor_scope> one;
                if (on.one) one.emplace();
                return timed_request(selection, every_request_started_a_job);
            });
            rounds.add("format twice " + n, [&, on] {
                std::optional<one_processor_scope> one;
                if (on.one) one.emplace();
                stopwatch clock;
                sink = sink + format_twice(selection, sort_script, grouping_script, on.one ? 1 : every_processor);
                return clock.seconds();
            });
        }
    }
    rounds.run(settings.rounds_or(3), settings.verbose, false);

    result_table table("Million tracks in process: the request against formatting every track twice",
                       "scripts/bench.sh million-request",
                       {"tracks", "processors", "request", "format twice", "ratio", "rounds' ratios", "goal", "met",
                        "request bytes/track"});
    for (const metadb_handle_list_t& selection : selections) {
        const size_t count = selection.get_count();
        int64_t peak = 0;
        {
            // A request of its own, outside the timed rounds and with the full affinity. The peak
            // is read as soon as start_group_run returns, before the wait for the job.
            peak_allocation_scope memory;
            start_group_run(0, selection);
            peak = memory.peak_bytes();
        }
        test_host::wait_idle();
        test_host::take_events();
        for (const processors& on : settings_of_processors) {
            const std::string n = std::to_string(count) + " " + on.name;
            const double ratio = rounds.median_ratio("request " + n, "format twice " + n);
            // The peak belongs to the selection and not to a processor setting, so it is printed
            // once, in the first of the selection's two rows, though that request was not pinned.
            table.add_row({std::to_string(count), on.one ? "1" : std::to_string(every_processor),
                           format_milliseconds(rounds.median_seconds("request " + n)),
                           format_milliseconds(rounds.median_seconds("format twice " + n)), format_ratio(ratio),
                           format_range(rounds.ratios("request " + n, "format twice " + n)),
                           "<= " + format_ratio(on.goal),
                           every_request_started_a_job ? format_goal(ratio, on.goal) : "NO (no job)",
                           on.one ? format_count(double(peak) / double(count), 0) : "-"});
        }
    }
    table.add_note(
        "Format twice: each track's sort key (the grouping pattern and |%path_sort%) and grouping value formatted "
        "once, blocks of 64 tracks shared out to as many threads as the request's sort uses, each into a reused "
        "text. Each row's two sides ran on the same processors (1: the process's affinity set to one processor "
        "while each is measured), in alternating rounds; the ratio is the median of the rounds' ratios. Request "
        "bytes/track: the request's peak allocation (all processors) over the tracks.");
    table.print();
    // The service list is shared by the benchmarks of this process, so the service is taken out
    // again before the next one runs.
    cfg_service_properties_list.remove_all();
}

}  // namespace

namespace {

// Writes the library files of all three sizes on each call and returns their folder; the readers
// find them again through library_name.
std::wstring written_libraries() {
    std::wstring folder = bench_work_folder(L"million");
    for (size_t count : library_sizes)
        write_text_file(folder + L"\\" + pfc::utf16_from_utf8(library_name(count)), realistic_library_tsv(count));
    return folder;
}

}  // namespace

// The files are written once for both parts: the child processes load them by path, and in_process
// then loads the largest into this process.
void bench_million_tracks(const bench_settings& settings) {
    const std::wstring folder = written_libraries();
    through_host(settings, folder);
    in_process(settings, folder);
}

void bench_million_track_request(const bench_settings& settings) { in_process(settings, written_libraries()); }

// Through host.exe (bench/library_load.py) the load of the smaller libraries is lost in the
// noise of a process's start: here each load is timed alone, in a library of its own.
void bench_library_load(const bench_settings& settings) {
    const std::wstring folder = written_libraries();
    interleaved_rounds rounds;
    for (size_t count : library_sizes) {
        const std::string path = pfc::utf8_from_utf16(folder) + "\\" + library_name(count);
        // The clock starts after the library object is made, and the seconds are read before it is
        // destroyed, so neither its construction nor the freeing of its tracks counts. The path is
        // copied because the callback outlives this pass of the loop.
        rounds.add("load " + std::to_string(count), [path] {
            track_library library;
            const stopwatch clock;
            library.load_file(path);
            return clock.seconds();
        });
    }
    // The default warm-up round fits here, since these callbacks only return their time and keep
    // no figures of their own.
    rounds.run(settings.rounds_or(5), settings.verbose);
    result_table table("Library load in process", "scripts/bench.sh load",
                       {"tracks", "load", "per track", "time / the next smaller", "goal", "met"});
    for (size_t i = 0; i < std::size(library_sizes); ++i) {
        const std::string n = std::to_string(library_sizes[i]);
        const double seconds = rounds.median_seconds("load " + n);
        std::string growth = "-", goal = "-", met = "-";
        // The smallest library has nothing to be compared with and keeps its dashes. For the
        // others, 0.9 s after 0.08 s gives 11.25, which is within 12, while 1.0 s after 0.08 s
        // gives 12.5 and a NO.
        if (i > 0) {
            const double ratio = seconds / rounds.median_seconds("load " + std::to_string(library_sizes[i - 1]));
            growth = format_ratio(ratio);
            goal = "<= 12.00x (linear)";
            met = ratio <= 12.0 ? "yes" : "NO";
        }
        // Seconds become nanoseconds per track: 0.5 s for 1,000,000 tracks is 500 ns.
        table.add_row({n, format_milliseconds(seconds),
                       format_count(seconds * 1e9 / double(library_sizes[i]), 0) + " ns", growth, goal, met});
    }
    table.add_note(std::to_string(settings.rounds_or(5)) +
                   " rounds after one unrecorded; medians. Each load reads the file into a library of its own, on "
                   "every processor.");
    table.print();
}

// Measures nothing and so ignores the settings; the folder's path goes to stdout as a line of its
// own.
void write_million_track_libraries(const bench_settings&) {
    std::printf("%s\n", pfc::utf8_from_utf16(written_libraries()).c_str());
}
