// host.exe run as a user starts it, against a bare launcher process: 500 groups of a program
// that exits at once, waited for, at 1, 4 and 15 workers; both are processes of their own,
// started back to back, and the start-up of each (the same files, nothing run) is measured
// on its own.
#include <cstdio>

#include "benchmarks.h"
#include "child_process.h"
#include "generated_library.h"
#include "host_files.h"
#include "interleaved_rounds.h"
#include "launch_lines.h"
#include "pfc/string_convert.h"
#include "program_folder.h"
#include "result_table.h"

namespace {

constexpr size_t group_count = 500;
// The position in this list matters as well as the value: the profile's services are made in this
// order, and host.exe is told by position which one to run.
constexpr unsigned thread_counts[] = {1, 4, 15};
// What a launching process's size costs under Wine: the bare launcher holding this much more
// written memory, against itself. host.exe's library, its dialog and its job thread come to
// about as much.
constexpr int held_megabytes = 8;

}  // namespace

// Writes the files that both sides need, registers the measurements under names, runs them in two
// sets and then reads the times back by the same names for two tables. A change to a name has to
// be made where it is added and where it is read.
void bench_host_launching(const bench_settings& settings) {
    const std::wstring folder = bench_work_folder(L"launch");
    const std::wstring library = folder + L"\\library.tsv", lines = folder + L"\\lines.txt",
                       no_lines = folder + L"\\no_lines.txt", profile = folder + L"\\profile";
    // One album for each group: 500 albums of ten tracks, 5,000 tracks in all.
    write_text_file(library, generated_library_tsv(group_count * tracks_per_album));
    const std::string program = exit_at_once_path();
    // One command line to a line in UTF-8, which is the form that bare_launcher.exe reads.
    std::string lines_text;
    for (const std::wstring& line : exit_at_once_command_lines(program, group_count))
        lines_text += pfc::utf8_from_utf16(line) + "\n";
    write_text_file(lines, lines_text);
    // With an empty file the bare launcher goes through its whole start and end but launches
    // nothing, which leaves its start-up cost alone.
    write_text_file(no_lines, "");
    std::vector<profile_service> services;
    // Adds the services in the order of thread_counts, so that service 0 has one thread, service 1
    // has 4 and service 2 has 15.
    for (unsigned threads : thread_counts)
        services.push_back(
            {"Exit at once " + std::to_string(threads), "\"" + program + "\" %path_group%", "", threads});
    make_profile(profile, services);

    // Ends in a space, as the thread count follows directly.
    const std::wstring bare = L"\"" + host_program_folder() + L"bare_launcher.exe\" ";
    // What host.exe maps that the bare launcher does not: the component, the host's helper library
    // and the system's libraries that they load; the window brings what the progress dialog's does.
    const std::wstring host_modules = L" \"" + host_program_folder() + L"shared.dll\" \"" + host_program_folder() +
                                      L"quillet.dll\" comctl32.dll shlwapi.dll";
    // Starts with a space, like the module list, so that either can be appended straight after the
    // quoted file name. It has to come directly after that name, because the bare launcher looks
    // for --hold only as its third argument.
    const std::wstring holding = L" --hold " + std::to_wstring(held_megabytes);
    // Failed processes are counted instead of ending the benchmark, and the count becomes a
    // warning under the first table. The bare launcher's exit code is its number of failed
    // launches, so a run with several of them still adds just one here.
    size_t failures = 0;
    auto measure = [&failures](const std::wstring& command_line) {
        const finished_process done = run_child_process(command_line);
        if (done.exit_code != 0) ++failures;
        return done.seconds;
    };
    // A warm-up of both, short of a whole run: the first processes of a Wine session start slower.
    measure(host_command_line(profile, library, {"info"}));
    measure(bare + L"15 \"" + no_lines + L"\"");

    // Two sets, so that the runs with one worker can have a round count of their own. Each set
    // measures the start-ups too, because they are subtracted round by round from runs of the same
    // set.
    interleaved_rounds one_worker, more_workers;
    for (interleaved_rounds* rounds : {&one_worker, &more_workers}) {
        rounds->add("host start-up", [&] { return measure(host_command_line(profile, library, {"info"})); });
        rounds->add("bare start-up", [&] { return measure(bare + L"1 \"" + no_lines + L"\""); });
        rounds->add("bare as large start-up",
                    [&] { return measure(bare + L"1 \"" + no_lines + L"\"" + host_modules); });
        rounds->add("bare holding start-up", [&] { return measure(bare + L"1 \"" + no_lines + L"\"" + holding); });
    }
    // The index picks the host's service and the value sets the bare launcher's threads, so both
    // sides work with the same number of workers.
    for (size_t i = 0; i < std::size(thread_counts); ++i) {
        interleaved_rounds& rounds = thread_counts[i] == 1 ? one_worker : more_workers;
        const std::string n = std::to_string(thread_counts[i]);
        // The index and the text are captured by value because the lambda is called after this
        // pass of the loop has ended. The paths can be captured by reference, as they last until
        // the function returns.
        rounds.add("host " + n, [&, i] {
            return measure(host_command_line(profile, library, {"run", std::to_string(i)}));
        });
        rounds.add("bare " + n, [&, n] { return measure(bare + pfc::utf16_from_utf8(n) + L" \"" + lines + L"\""); });
        // The modules go after the lines file, where the bare launcher takes the remaining
        // arguments as libraries to load; having any also makes it open its window.
        rounds.add("bare as large " + n,
                   [&, n] { return measure(bare + pfc::utf16_from_utf8(n) + L" \"" + lines + L"\"" + host_modules); });
        rounds.add("bare holding " + n,
                   [&, n] { return measure(bare + pfc::utf16_from_utf8(n) + L" \"" + lines + L"\"" + holding); });
    }
    // Two rounds with one worker and three with more, unless the settings give a number above 0,
    // which then holds for both sets.
    one_worker.run(settings.rounds_or(2), settings.verbose, false);
    more_workers.run(settings.rounds_or(3), settings.verbose, false);

    result_table table(
        "Launching through host.exe: 500 groups, host.exe run against a bare launcher process", "scripts/bench.sh host",
        {"workers", "host.exe run", "bare launcher", "ratio", "rounds' ratios", "host start-up", "bare start-up",
         "ratio less the start-ups", "rounds' ratios", "goal", "met", "bare launcher as large as host.exe",
         "host.exe against it, less the start-ups", "rounds' ratios"});
    for (unsigned threads : thread_counts) {
        const interleaved_rounds& rounds = threads == 1 ? one_worker : more_workers;
        const std::string n = std::to_string(threads);
        // The lists are used in parallel below: element r of each is taken as the time from round
        // r.
        const std::vector<double> host = rounds.seconds("host " + n), bare_run = rounds.seconds("bare " + n),
                                  host_start = rounds.seconds("host start-up"),
                                  bare_start = rounds.seconds("bare start-up"),
                                  large = rounds.seconds("bare as large " + n),
                                  large_start = rounds.seconds("bare as large start-up");
        std::vector<double> whole, less_start, against_large;
        // Ratios are formed within a round, so that a slow spell of the machine weighs on both
        // sides of the division.
        for (size_t r = 0; r < host.size() && r < bare_run.size(); ++r) {
            whole.push_back(host[r] / bare_run[r]);
            // With a host run of 2.1 s and start-up of 0.3 s against a bare run of 1.9 s and
            // start-up of 0.1 s, the plain ratio is about 1.11, while this one is 1.8 / 1.8 =
            // 1.00.
            less_start.push_back((host[r] - host_start[r]) / (bare_run[r] - bare_start[r]));
            // The larger launcher has its own start-up subtracted, which includes loading the
            // modules and making the window.
            against_large.push_back((host[r] - host_start[r]) / (large[r] - large_start[r]));
        }
        // The median of the rounds' ratios, not the ratio of the two medians. The goal is judged
        // by this figure, without the start-ups.
        const double ratio = median(less_start);
        // The cells follow the order of the fourteen headings above; a new column needs a change
        // in both places.
        table.add_row({n, format_milliseconds(median(host)), format_milliseconds(median(bare_run)),
                       format_ratio(median(whole)), format_range(whole), format_milliseconds(median(host_start)),
                       format_milliseconds(median(bare_start)), format_ratio(ratio), format_range(less_start),
                       "<= 1.05x", format_goal(ratio, 1.05), format_milliseconds(median(large)),
                       format_ratio(median(against_large)), format_range(against_large)});
    }
    table.add_note(
        "Each figure is a process from its creation to its end. Start-up: host.exe info with the same profile "
        "and library (it loads both and runs nothing), and the bare launcher with no lines; the ratio less the "
        "start-ups subtracts each side's own, round by round. The bare launcher as large as host.exe loads "
        "the DLLs that host.exe maps (shared.dll, quillet.dll, comctl32, shlwapi) and shows a window before it "
        "launches: under Wine each CreateProcessW forks the launching process, which costs by the size of its "
        "memory map (next table).");
    // The count covers both sets and the warm-up, so it does not tell which row is affected.
    if (failures)
        table.add_note("WARNING: " + std::to_string(failures) +
                       " processes ended with a failure; the figures say nothing.");
    table.print();

    const std::string held = std::to_string(held_megabytes) + " MB";
    // Uses times already taken in the two sets above; nothing more is launched for this table.
    result_table size_table("What the launching process's size costs under Wine: the bare launcher holding " + held +
                                " more, against itself",
                            "scripts/bench.sh host",
                            {"workers", "bare launcher", "holding " + held + " more", "ratio less the start-ups",
                             "rounds' ratios"});
    for (unsigned threads : thread_counts) {
        // The same choice of set as when the measurements were added; the other set has no times
        // under this worker count.
        const interleaved_rounds& rounds = threads == 1 ? one_worker : more_workers;
        const std::string n = std::to_string(threads);
        const std::vector<double> bare_run = rounds.seconds("bare " + n), bare_start = rounds.seconds("bare start-up"),
                                  holding_run = rounds.seconds("bare holding " + n),
                                  holding_start = rounds.seconds("bare holding start-up");
        // Each side loses its own start-up, so filling the held memory does not count as
        // launching. A holding run of 2.4 s with a start-up of 0.4 s against 1.7 s and 0.1 s gives
        // 2.0 / 1.6 = 1.25.
        std::vector<double> ratios;
        for (size_t r = 0; r < bare_run.size() && r < holding_run.size(); ++r)
            ratios.push_back((holding_run[r] - holding_start[r]) / (bare_run[r] - bare_start[r]));
        size_table.add_row({n, format_milliseconds(median(bare_run)), format_milliseconds(median(holding_run)),
                            format_ratio(median(ratios)), format_range(ratios)});
    }
    size_table.add_note("The memory is written to once before the launches start and kept, as a host keeps its "
                        "library; each fork copies the page tables of what the process has written.");
    size_table.print();
}
