// A run of 500 groups of a program that exits at once, waited for, against a bare launcher in
// the same process: the same 500 command lines, the same number of threads, no component.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "bare_launch.h"
#include "benchmarks.h"
#include "config/cfg_service_list.h"
#include "generated_library.h"
#include "interleaved_rounds.h"
#include "launch_lines.h"
#include "pfc/string_convert.h"
#include "result_table.h"
#include "runner/start_group_run.h"
#include "runner/unique_handle.h"
#include "stopwatch.h"
#include "test_host.h"

namespace {

constexpr size_t group_count = 500;
constexpr uint32_t thread_counts[] = {1, 4, 15};

// User and kernel time of this process's own threads: what the launching side itself spends,
// which load elsewhere on the machine moves much less than the wall-clock time.
double process_cpu_seconds() {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
    auto seconds = [](const FILETIME& time) {
        return static_cast<double>((uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}

// Wall-clock seconds of one measurement; its CPU seconds are added to cpu_seconds.
class measured_launches {
public:
    explicit measured_launches(std::vector<double>& cpu_seconds) : m_cpu_seconds(cpu_seconds) {}
    double finish() {
        m_cpu_seconds.push_back(process_cpu_seconds() - m_cpu_start);
        return m_clock.seconds();
    }

private:
    std::vector<double>& m_cpu_seconds;
    double m_cpu_start = process_cpu_seconds();
    stopwatch m_clock;
};

// Starts every program and waits for it, on threads that take the next line as they get free.
double bare_launch(const std::vector<std::wstring>& command_lines, uint32_t thread_count, std::atomic<size_t>& failures,
                   std::vector<double>& cpu_seconds) {
    measured_launches measured(cpu_seconds);
    failures += bare_launch_all(command_lines, thread_count);
    return measured.finish();
}

// The whole run: the request, the job with its workers, and its completion on the main thread.
double component_run(uint32_t service_index, metadb_handle_list_cref selection, size_t& unexpected_events,
                     std::vector<double>& cpu_seconds) {
    measured_launches measured(cpu_seconds);
    start_group_run(service_index, selection);
    test_host::wait_idle();
    const double seconds = measured.finish();
    unexpected_events += test_host::take_events().size();
    return seconds;
}

}  // namespace

void bench_launching(const bench_settings& settings) {
    test_host::set_library(generated_library_tsv(group_count * tracks_per_album));
    const metadb_handle_list_t selection = test_host::all_tracks();
    const std::string program = exit_at_once_path();
    const std::vector<std::wstring> command_lines = exit_at_once_command_lines(program, group_count);

    cfg_service_properties_list.remove_all();
    for (uint32_t threads : thread_counts) {
        service_properties service;
        service.label = "Exit at once";
        service.path = "\"" + program + "\" %path_group%";
        service.wait_process = 1;
        service.thread_count = threads;
        cfg_service_properties_list.add_item(service);
    }

    std::atomic<size_t> bare_failures{0};
    size_t unexpected_events = 0;
    // Warm-up, short of a whole round: the first programs of a Wine session start slower than the
    // rest, and the first run makes the host's dialog for the first time.
    std::vector<double> warm_up_cpu;
    bare_launch({command_lines.begin(), command_lines.begin() + 30}, 15, bare_failures, warm_up_cpu);
    component_run(std::size(thread_counts) - 1, first_tracks(selection, 30 * tracks_per_album), unexpected_events,
                  warm_up_cpu);

    // One worker takes half a minute a round, so it gets fewer rounds than the others.
    interleaved_rounds one_worker, more_workers;
    auto rounds_of = [&](uint32_t threads) -> interleaved_rounds& { return threads == 1 ? one_worker : more_workers; };
    std::vector<double> component_cpu[std::size(thread_counts)], bare_cpu[std::size(thread_counts)];
    for (uint32_t i = 0; i < std::size(thread_counts); ++i) {
        const std::string threads = std::to_string(thread_counts[i]);
        rounds_of(thread_counts[i]).add("component " + threads, [&, i] {
            return component_run(i, selection, unexpected_events, component_cpu[i]);
        });
        rounds_of(thread_counts[i]).add("bare " + threads, [&, i] {
            return bare_launch(command_lines, thread_counts[i], bare_failures, bare_cpu[i]);
        });
    }
    one_worker.run(settings.rounds_or(2), settings.verbose, false);
    more_workers.run(settings.rounds_or(4), settings.verbose, false);
    cfg_service_properties_list.remove_all();

    result_table table("Launching: 500 groups of a program that exits at once, waited for", "scripts/bench.sh launch",
                       {"workers", "component", "bare launcher", "ratio", "rounds' ratios", "goal", "met",
                        "speed-up from 1 (component)", "speed-up from 1 (bare)", "component / bare speed-up", "goal",
                        "met", "own CPU per group (component / bare)"});
    const double component_one = one_worker.median_seconds("component 1"),
                 bare_one = one_worker.median_seconds("bare 1");
    for (uint32_t i = 0; i < std::size(thread_counts); ++i) {
        const std::string n = std::to_string(thread_counts[i]);
        const interleaved_rounds& rounds = rounds_of(thread_counts[i]);
        const double ratio = rounds.median_ratio("component " + n, "bare " + n);
        // Speed-ups compare medians of different rounds: the one-worker runs have rounds of their own.
        const double component_speed_up = component_one / rounds.median_seconds("component " + n);
        const double bare_speed_up = bare_one / rounds.median_seconds("bare " + n);
        const double relative_speed_up = component_speed_up / bare_speed_up;
        table.add_row({n, format_milliseconds(rounds.median_seconds("component " + n)),
                       format_milliseconds(rounds.median_seconds("bare " + n)), format_ratio(ratio),
                       format_range(rounds.ratios("component " + n, "bare " + n)), "<= 1.05x", format_goal(ratio, 1.05),
                       format_ratio(component_speed_up), format_ratio(bare_speed_up), format_ratio(relative_speed_up),
                       ">= 0.95x", relative_speed_up >= 0.95 ? "yes" : "NO",
                       format_microseconds(median(component_cpu[i]) / group_count) + " / " +
                           format_microseconds(median(bare_cpu[i]) / group_count)});
    }
    table.add_note(
        "Own CPU: user and kernel time of the benchmark's process while it ran, per group (medians); the programs' "
        "own start-up and Wine's server are not in it, and load elsewhere on the machine moves it much less than "
        "the wall-clock time.");
    table.add_note(
        "Each program gets the group's ten quoted paths, as %path_group% gives them; both sides start the "
        "same 500 command lines with the same startup information and wait for each.");
    if (bare_failures || unexpected_events)
        table.add_note("WARNING: " + std::to_string(bare_failures.load()) +
                       " bare launches failed and the runs showed " + std::to_string(unexpected_events) +
                       " messages; the figures say nothing.");
    table.print();
}
