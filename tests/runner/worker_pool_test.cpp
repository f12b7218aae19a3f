// Runs with real programs: probe.exe records what it was started with.
#include <windows.h>

#include <algorithm>
#include <bit>
#include <memory>
#include <optional>
#include <utility>

#include "affinity_scope.h"
#include "config/cfg_service_list.h"
#include "pfc/string_convert.h"
#include "run_fixture.h"
#include "runner/host_program_folder.h"
#include "runner/progress_position.h"
#include "runner/worker_count.h"
#include "test_host.h"

namespace {

// Sets just the fields these tests vary and leaves the others at their defaults. The label is
// fixed because it opens the error messages, as in "Runner returned error code."
service_properties probe_service(const std::string& path, uint32_t thread_count, uint32_t wait_process) {
    service_properties service;
    service.label = "Runner";
    service.path = path;
    service.thread_count = thread_count;
    service.wait_process = wait_process;
    return service;
}

// Measures how many programs overlapped at the beginning of a run. The sequence start, start, end,
// start, end, end gives 2. Without any end in the log the search stops at its end, and all the
// starts count.
size_t starts_before_the_first_end(const std::vector<probe_entry>& log) {
    const auto first_end = std::find_if(log.begin(), log.end(), [](const probe_entry& e) { return e.kind == "end"; });
    return size_t(std::count_if(log.begin(), first_end, [](const probe_entry& e) { return e.kind == "start"; }));
}

// Also true for an empty log, where both sides are 0, so the callers check the started programs
// separately.
bool all_started_before_any_ended(const std::vector<probe_entry>& log) {
    return starts_before_the_first_end(log) == start_command_lines(log).size();
}

// Lines at even positions must be starts, and each odd one the end of the process just before it:
// start 10, end 10, start 11, end 11. An empty log or a start left open at the end passes as well,
// so the command lines have to be compared too.
bool strictly_one_after_another(const std::vector<probe_entry>& log) {
    for (size_t i = 0; i < log.size(); ++i)
        if (log[i].kind != (i % 2 == 0 ? "start" : "end") || (i % 2 == 1 && log[i].pid != log[i - 1].pid)) return false;
    return true;
}

class worker_pool : public run_fixture {};

// Gives the process a console for one scope where it has none (as under ctest), since a console
// program started from a process without one gets a console of its own whatever the flags say.
// The standard handles, which the console would replace, are put back.
class console_scope {
public:
    console_scope() {
        // Saved before AllocConsole, which can replace all three standard handles.
        for (size_t i = 0; i < std::size(m_ids); ++i) m_saved[i] = GetStdHandle(m_ids[i]);
        // GetConsoleOutputCP returns 0 when the process has no console. The flag is set only if
        // there was none and one could be created.
        m_allocated = GetConsoleOutputCP() == 0 && AllocConsole();
    }
    ~console_scope() {
        // A console that existed before the scope is not this object's to free.
        if (m_allocated) FreeConsole();
        // Put back after the console is gone, so that nothing FreeConsole does to the handles
        // remains.
        for (size_t i = 0; i < std::size(m_ids); ++i) SetStdHandle(m_ids[i], m_saved[i]);
    }
    // A copy would free the same console a second time, hence no copying or assigning.
    console_scope(const console_scope&) = delete;
    console_scope& operator=(const console_scope&) = delete;

private:
    // The positions match those of m_saved: entry i there is the handle belonging to the id here.
    const DWORD m_ids[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    HANDLE m_saved[3] = {};
    bool m_allocated = false;
};

// A program starts shown or minimized as the service says, at normal priority, with no console
// of its own and none of the host's handles.
TEST_F(worker_pool, a_program_starts_shown_as_the_service_says_and_inherits_nothing) {
    // The TRUE makes the event inheritable. With an ordinary handle, the probe's report that it
    // did not arrive would prove nothing about how the program was started.
    SECURITY_ATTRIBUTES inheritable = {sizeof(inheritable), nullptr, TRUE};
    // Manual reset and signalled from the start: the probe recognises the handle by a wait that
    // succeeds at once, and such a wait must not use up the signal.
    const std::unique_ptr<void, decltype(&CloseHandle)> handle(CreateEventW(&inheritable, TRUE, TRUE, nullptr),
                                                               &CloseHandle);
    ASSERT_TRUE(handle);
    // Created before the first program starts, so that there is a console to share. It lasts until
    // all three rounds are over.
    const console_scope console;
    // Written in decimal, the form in which the probe reads it back.
    const std::string state = "--launch-state " + std::to_string(reinterpret_cast<uintptr_t>(handle.get()));
    test_host::set_library(album_library({{state}}));
    for (const uint32_t minimize : {0u, 1u, 7u}) {  // 7: a stored flag, on like any value but 0
        SCOPED_TRACE(minimize);
        // Each round needs an empty log, because the lines are counted and read by position below.
        DeleteFileW(pfc::utf16_from_utf8(log_path()).c_str());
        service_properties service = probe_service(group_command(log_path()), 1, 1);
        service.minimize_window = minimize;
        run_service(service, test_host::all_tracks());
        test_host::wait_idle();
        const std::vector<probe_entry> log = read_log();
        // One launch line, one start and one end. The launch line comes first because the probe
        // writes it before its start line.
        ASSERT_EQ(log.size(), 3u);
        const probe_entry& launch = log[0];
        // An exact comparison: any further flag, such as one for redirected standard handles,
        // fails it.
        EXPECT_EQ(launch.startup_flags, std::to_string(STARTF_USESHOWWINDOW));
        // The stored 7 has to give SW_MINIMIZE just as 1 does.
        EXPECT_EQ(launch.show_window, std::to_string(minimize ? SW_MINIMIZE : SW_SHOW));
        EXPECT_EQ(launch.console, console_seen_here()) << "the host's console, none of its own";
        EXPECT_EQ(launch.priority_class, std::to_string(NORMAL_PRIORITY_CLASS));
        EXPECT_EQ(launch.handle_inherited, "0");
        EXPECT_TRUE(take_messages().empty());
    }
}

TEST_F(worker_pool, a_set_thread_count_is_used_up_to_thirty_two_and_zero_means_one_per_usable_processor) {
    // A stored count above the page's range (a damaged or hand-made configuration) must not
    // start thousands of threads.
    for (const auto& [stored, workers] : {std::pair<uint32_t, uint32_t>{1, 1},
                                          {4, 4},
                                          {32, 32},
                                          {33, 32},
                                          {1000, 32},
                                          {100000, 32},
                                          {0xFFFFFFFF, 32}}) {
        // Stored counts from 1 to 32 pass through, and anything above becomes 32, up to the
        // largest 32-bit value.
        EXPECT_EQ(worker_count(stored), workers) << stored;
    }
    DWORD_PTR mask = 0, system = 0;
    ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &mask, &system));
    // Zero asks for one worker per processor this process may use, which can be fewer than the
    // machine has. The bits are counted in the lowest 32 of the mask.
    EXPECT_EQ(worker_count(0), uint32_t(std::popcount(uint32_t(mask))));
    {
        // Mask 1 leaves only the first processor. The inner block ends the restriction before the
        // next check.
        affinity_scope one(1);
        ASSERT_TRUE(one.applied());
        EXPECT_EQ(worker_count(0), 1u);
    }
    // At least two processors are needed among the lowest 32, otherwise a mask of two could not be
    // built from bits that count.
    if (std::popcount(uint32_t(system)) >= 2) {
        // A number combined with its two's complement keeps its lowest set bit. For system 0b1100
        // this gives 0b0100, the rest is 0b1000, and the same step on the rest completes the pair
        // 0b1100.
        const DWORD_PTR lowest = system & (~system + 1);
        const DWORD_PTR rest = system & ~lowest;
        const DWORD_PTR two = lowest | (rest & (~rest + 1));
        affinity_scope restricted(two);
        // The restriction may be refused, and then there is nothing to check.
        if (restricted.applied()) {
            EXPECT_EQ(worker_count(0), uint32_t(std::popcount(uint32_t(two))));
        }
    }
}

// Takes the mask and the processor count as arguments, so cases that this machine cannot produce
// are tested as well.
TEST(automatic_worker_count, counts_the_usable_processors_within_one_to_thirty_two) {
    struct count_case {
        std::optional<uint64_t> mask;  // nullopt: the mask could not be read
        // The fallback for a mask that says nothing. With 0b1011 and 64 processors the three set
        // bits win and the result is 3.
        uint32_t processors;
        uint32_t expected;
    } cases[] = {
        {0b1011, 64, 3},
        {1, 8, 1},
        {0, 8, 8},  // a zero mask counts as none read
        {0, 64, 32},
        {0xFFFFFFFF, 8, 32},
        {0x100000003, 8, 2},         // only the lowest 32 bits count,
        {0xFFFFFFFF00000000, 8, 8},  // and with none of them set the mask tells nothing
        {std::nullopt, 6, 6},
        {std::nullopt, 0, 1},
        {std::nullopt, 64, 32},
    };
    for (const count_case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.mask ? std::to_string(*c.mask) : "no mask") << ", " << c.processors
                                        << " processors");
        // The fallback stays within the same limits: 64 processors without a mask give 32, and a
        // count of 0 still gives one worker.
        EXPECT_EQ(automatic_worker_count(c.mask, c.processors), c.expected);
    }
}

TEST_F(worker_pool, automatic_workers_run_as_many_programs_at_once_as_the_process_may_use_processors) {
    DWORD_PTR mask = 0, system = 0;
    ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &mask, &system));
    // Two programs at once need two processors to allow, so a machine with one skips the test
    // instead of failing it.
    if (std::popcount(uint32_t(system)) < 2) GTEST_SKIP() << "one processor";
    const DWORD_PTR lowest = system & (~system + 1);
    const DWORD_PTR rest = system & ~lowest;
    // Limits the process to its two lowest processors, which makes the automatic count exactly 2
    // on any larger machine. It has to stay in force while the run determines its workers.
    affinity_scope two(lowest | (rest & (~rest + 1)));
    ASSERT_TRUE(two.applied());
    // The programs run until the file "go" exists, so the overlap does not depend on timing.
    const album waiting{.arguments = "", .wait_file = signal_path("go")};
    test_host::set_library(album_library({waiting, waiting, waiting}));
    // The stored thread count 0 selects the automatic number of workers.
    run_service(probe_service(group_command(log_path()), 0, 1), test_host::all_tracks());
    // Two programs run at once, and neither ends before the signal; the third group waits for a
    // worker, so it starts only after one of them has ended.
    wait_for_starts(2);
    create_signal("go");
    test_host::wait_idle();
    const std::vector<probe_entry> log = read_log();
    EXPECT_EQ(start_command_lines(log).size(), 3u);
    // A third start before the first end would mean too many workers, and a single one too few.
    EXPECT_EQ(starts_before_the_first_end(log), 2u);
    EXPECT_TRUE(take_messages().empty());
}

TEST_F(worker_pool, programs_not_waited_for_run_at_the_same_time_even_with_one_worker) {
    // The same arguments as text, needed to build the expected command lines; the album below
    // produces them for the run.
    const std::string wait = "--wait-file \"" + signal_path("go") + "\"";
    const album waiting{.arguments = "", .wait_file = signal_path("go")};
    test_host::set_library(album_library({waiting, waiting, waiting}));
    run_service(probe_service(group_command(log_path()), 1, 0), test_host::all_tracks());
    // No program can end before the signal. Three starts from one worker are therefore possible
    // only if it goes on without waiting.
    wait_for_starts(3);
    create_signal("go");
    test_host::wait_idle();
    // Nobody waits for these programs, so the run can be idle while they are still writing. Three
    // starts and three ends make six lines.
    wait_for_log([](const std::vector<probe_entry>& log) { return log.size() == 6; });
    const std::vector<probe_entry> log = read_log();
    EXPECT_TRUE(all_started_before_any_ended(log));
    // the programs log their starts in the order they get going, not in the order of launch
    std::vector<std::string> started = start_command_lines(log);
    std::sort(started.begin(), started.end());
    std::vector<std::string> expected;
    // The number at the end of each command line is the group index, which makes the three
    // otherwise equal lines distinct.
    for (size_t k = 0; k < 3; ++k) expected.push_back(probe_command(log_path(), wait + " " + std::to_string(k)));
    EXPECT_EQ(started, expected);
    EXPECT_TRUE(take_messages().empty());
}

TEST_F(worker_pool, surplus_workers_end_and_the_groups_run_at_the_same_time) {
    const std::string wait = "--wait-file \"" + signal_path("go") + "\"";
    const album waiting{.arguments = "", .wait_file = signal_path("go")};
    test_host::set_library(album_library({waiting, waiting}));
    // Four workers for two groups: two of them find nothing left to do and have to end without a
    // message.
    run_service(probe_service(group_command(log_path()), 4, 1), test_host::all_tracks());
    // Both programs wait for the signal, so both run at once before it is given.
    wait_for_starts(2);
    create_signal("go");
    test_host::wait_idle();
    const std::vector<probe_entry> log = read_log();
    std::vector<std::string> started = start_command_lines(log);
    // The workers race for the groups, so the order of the starts is not fixed and is removed
    // before comparing.
    std::sort(started.begin(), started.end());
    EXPECT_EQ(started, (std::vector<std::string>{probe_command(log_path(), wait + " 0"),
                                                 probe_command(log_path(), wait + " 1")}));
    // No separate wait for the log is needed here: the run waits for its programs, so both ends
    // are written once it is idle.
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const probe_entry& e) { return e.kind == "end"; }), 2);
    EXPECT_TRUE(all_started_before_any_ended(log));
    EXPECT_TRUE(take_messages().empty());
}

// Covers both ways to a single worker: a stored count of 1, and the automatic count on one
// processor.
TEST_F(worker_pool, one_worker_runs_the_groups_strictly_in_order) {
    struct order_case {
        const char* name;
        uint32_t thread_count;
        DWORD_PTR affinity;  // 0: as the process is
    };
    const order_case cases[] = {{"one thread", 1, 0}, {"automatic on one processor", 0, 1}};
    // The sleep keeps each program alive long enough for a second worker's program to overlap it
    // and break the sequence.
    test_host::set_library(album_library({{"--sleep 30"}, {"--sleep 30"}, {"--sleep 30"}, {"--sleep 30"}}));
    for (const order_case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteFileW(pfc::utf16_from_utf8(log_path()).c_str());
        // Set before the run, because the automatic case takes its number of workers from this
        // restriction. The value 0 changes nothing.
        affinity_scope affinity(c.affinity);
        run_service(probe_service(group_command(log_path()), c.thread_count, 1), test_host::all_tracks());
        test_host::wait_idle();
        const std::vector<probe_entry> log = read_log();
        EXPECT_TRUE(strictly_one_after_another(log));
        std::vector<std::string> expected;
        for (size_t k = 0; k < 4; ++k) expected.push_back(probe_command(log_path(), "--sleep 30 " + std::to_string(k)));
        // Compared unsorted: with one worker the order of the groups is part of the promise.
        EXPECT_EQ(start_command_lines(log), expected);
    }
}

TEST_F(worker_pool, every_group_gets_its_own_index_whichever_worker_takes_it) {
    // Twelve groups for four workers, so every run has workers taking several groups, and an index
    // tied to the worker would repeat.
    test_host::set_library(album_library(12));
    run_service(probe_service(probe_command(log_path(), "%group_index% %path_group%"), 4, 1), test_host::all_tracks());
    test_host::wait_idle();
    std::vector<std::string> started = start_command_lines(read_log());
    std::sort(started.begin(), started.end());
    std::vector<std::string> expected;
    for (size_t k = 0; k < 12; ++k) {
        // Indexes count from 0 and the album folders from 1, so index 0 has to come with "Album
        // 1". The pair shows that an index stays with its own group.
        expected.push_back(probe_command(
            log_path(), std::to_string(k) + " \"C:\\Music\\Album " + std::to_string(k + 1) + "\\01.flac\""));
    }
    // Sorted as text like the started lines, where 10 comes before 2; the numeric order in which
    // the loop builds the list would not match.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(started, expected);
}

TEST_F(worker_pool, the_progress_moves_once_per_group) {
    test_host::set_library(album_library(3));
    run_service(probe_service(group_command(log_path()), 2, 1), test_host::all_tracks());
    test_host::wait_idle();
    // Thirds of 5000 rounded down. Two workers share the three groups, yet the positions have to
    // arrive in rising order without a gap or a repeat.
    EXPECT_EQ(test_host::last_progress_positions(), (std::vector<uint32_t>{1666, 3333, 5000}));
}

// One of seven gives 5000 / 7 = 714.28, so 714. One of 5001 is just under 1 and gives 0, and 5000
// is reached only when all groups are done.
TEST(progress_position, is_the_share_of_groups_done_on_a_scale_of_5000_rounded_down) {
    // The large rows need a wide intermediate value: 900000 * 5000 is 4500000000, more than 32
    // bits can hold, while the result 4500 is small.
    const struct {
        uint32_t done, count, position;
    } cases[] = {{0, 3, 0},
                 {1, 3, 1666},
                 {2, 3, 3333},
                 {3, 3, 5000},
                 {1, 7, 714},
                 {1, 5001, 0},
                 {5001, 5001, 5000},
                 {900000, 1000000, 4500},
                 {999999, 1000000, 4999},
                 {0xFFFFFFFF, 0xFFFFFFFF, 5000}};
    for (const auto& c : cases)
        EXPECT_EQ(progress_position(c.done, c.count), c.position) << c.done << " of " << c.count;
}

// A report needs a nonzero wait_process and an exit code other than 0 and 259. The codes 258 and
// 260 are there to show that only the exact value 259 is exempt, not a range around it.
TEST_F(worker_pool, only_a_waited_for_program_reports_its_exit_code) {
    struct exit_case {
        int code;
        uint32_t wait_process;
        bool reported;
    };
    const exit_case cases[] = {{0, 1, false}, {259, 1, false}, {1, 1, true},
                               {1, 0, false}, {259, 0, false}, {1, 7, true},  // 7: a stored flag, on
                               {-1, 1, true}, {258, 1, true},  {260, 1, true}};
    test_host::set_library(album_library(1));
    for (const exit_case& c : cases) {
        SCOPED_TRACE("exit code " + std::to_string(c.code) + (c.wait_process ? " waited for" : " not waited for"));
        // The log is cleared because the wait below counts exactly two lines for this case.
        DeleteFileW(pfc::utf16_from_utf8(log_path()).c_str());
        const std::string command_line = probe_command(log_path(), "--exit " + std::to_string(c.code));
        run_service(probe_service(command_line, 1, c.wait_process), test_host::all_tracks());
        test_host::wait_idle();
        // A program that is not waited for may still be running when the host is idle. Its start
        // and end lines have to be there before the next case deletes the log.
        wait_for_log([](const std::vector<probe_entry>& log) { return log.size() == 2; });
        // Proves that the program really ended with this code, so a missing message is the
        // runner's choice and not a program that failed to run.
        EXPECT_EQ(read_log().back().exit_code, std::to_string(c.code));
        const std::vector<std::string> expected =
            c.reported ? std::vector<std::string>{popup_event(
                             "Runner returned error code.\nCommandline: " + command_line + "\n")}
                       : std::vector<std::string>{};
        EXPECT_EQ(take_messages(), expected);
    }
}

// One worker, three groups: the first program runs and returns 1, the second cannot start, and the
// third is never tried.
TEST_F(worker_pool, a_program_that_cannot_start_ends_its_worker_and_keeps_earlier_messages) {
    test_host::set_library(album_library({{"--exit 1"}, {"--exit 0", "velmarin-no-such-program.exe"}, {"--exit 0"}}));
    run_service(probe_service(group_command(log_path()), 1, 1), test_host::all_tracks());
    test_host::wait_idle();
    const std::string first = probe_command(log_path(), "--exit 1 0");
    // The command line as expanded for group 1. It appears in the message although no process came
    // of it.
    const std::string failed = "\"velmarin-no-such-program.exe\" --log \"" + log_path() + "\" --exit 0 1";
    EXPECT_EQ(start_command_lines(read_log()), std::vector<std::string>{first});
    // Everything arrives in one popup, in the order it happened. The closing part counts two of
    // three groups as not run: the one that failed and the one after it.
    EXPECT_EQ(take_messages(),
              std::vector<std::string>{popup_event("Runner returned error code.\nCommandline: " + first + "\n" +
                                                   "Failed to execute service!\nCommandline: " + failed + "\n" +
                                                   groups_not_run(2, 3))});
}

// The failed start costs one of the two workers. The remaining one has to take groups 1 to 3
// alone, whichever worker met the failure.
TEST_F(worker_pool, the_other_workers_go_on_after_a_failed_start) {
    test_host::set_library(album_library({{"--exit 0", "velmarin-no-such-program.exe"}, {}, {}, {}}));
    run_service(probe_service(group_command(log_path()), 2, 1), test_host::all_tracks());
    test_host::wait_idle();
    std::vector<std::string> started = start_command_lines(read_log());
    std::sort(started.begin(), started.end());
    EXPECT_EQ(started, (std::vector<std::string>{probe_command(log_path(), "--exit 0 1"),
                                                 probe_command(log_path(), "--exit 0 2"),
                                                 probe_command(log_path(), "--exit 0 3")}));
    // There is no line about groups not run here, because every group other than the failed one
    // was started.
    EXPECT_EQ(take_messages(), std::vector<std::string>{popup_event(
                                   "Failed to execute service!\nCommandline: \"velmarin-no-such-program.exe\" "
                                   "--log \"" +
                                   log_path() + "\" --exit 0 0\n")});
}

// Separates failures found before any worker starts from those found by each worker. An empty path
// is reported once although three threads are set; a pattern that does not compile is reported by
// every worker.
TEST_F(worker_pool, command_lines_that_cannot_run_start_nothing) {
    struct refusal {
        const char* name;
        std::string path;
        std::string arguments;  // of both albums
        uint32_t thread_count;
        std::string message;
        DWORD_PTR affinity = 0;  // 0: as the process is
    };
    // The compile errors follow each other without a line break, and one break comes after the
    // last. Two workers give the text twice, then the line that two of two groups did not run.
    const auto compile_errors = [](size_t workers) {
        std::string text;
        for (size_t i = 0; i < workers; ++i) text += "Titleformat compile error!";
        return text + "\n" + groups_not_run(2, 2);
    };
    const std::string uncompiled = probe_command(log_path(), "%oops");
    // The automatic case has one processor and therefore one worker, so its text appears once. The
    // empty expansion also runs on one worker, which keeps its message single.
    const refusal cases[] = {
        {"empty path", "", "--exit 0", 3, "Commandline is empty.\n"},
        {"pattern that does not compile, once per worker", uncompiled, "--exit 0", 2, compile_errors(2)},
        // every worker compiles before it looks for a group, the surplus ones too
        {"more workers than groups, each compiles", uncompiled, "--exit 0", 5, compile_errors(5)},
        {"automatic workers on one processor", uncompiled, "--exit 0", 0, compile_errors(1), 1},
        // an expansion that comes out empty is handed on, and the system refuses it
        {"command line that comes out empty", "[%nothing%]", "--exit 0", 1,
         "Failed to execute service!\nCommandline: \n" + groups_not_run(2, 2)},
    };
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the automatic case sets a mask; the others pass 0 and leave the process as it is.
        affinity_scope affinity(c.affinity);
        test_host::set_library(album_library({{c.arguments}, {c.arguments}}));
        run_service(probe_service(c.path, c.thread_count, 1), test_host::all_tracks());
        test_host::wait_idle();
        EXPECT_EQ(take_messages(), std::vector<std::string>{popup_event(c.message)});
        // A message alone could come beside a program that did start, so the log has to be empty
        // as well.
        EXPECT_TRUE(read_log().empty());
    }
}

// The folder is everything up to and including the last backslash, slash, bar or colon. A path
// ending in a separator comes back whole, and one without any gives an empty string.
TEST(host_program_folder, ends_with_the_last_separator_of_any_kind) {
    const struct {
        const char* path;
        const char* folder;
    } cases[] = {
        {"C:\\Player\\player.exe", "C:\\Player\\"},
        {"C:/Player/bin/player.exe", "C:/Player/bin/"},
        {"C:\\a/b\\c.exe", "C:\\a/b\\"},
        {"archive|inner\\x|player.exe", "archive|inner\\x|"},
        {"C:player.exe", "C:"},
        {"C:\\", "C:\\"},
        {"player.exe", ""},
        {"", ""},
    };
    // In "archive|inner\x|player.exe" the cut falls after the second bar, because it stands later
    // than the backslash.
    for (const auto& c : cases) EXPECT_EQ(program_folder(c.path), c.folder) << c.path;
}

TEST_F(worker_pool, programs_start_in_the_host_program_folder) {
    test_host::set_library(album_library(1));
    // Moves the process elsewhere first, so the folder found later has to be the work of the run
    // and not the directory the test began in.
    SetCurrentDirectoryW(L"C:\\");
    run_service(probe_service(group_command(log_path()), 1, 1), test_host::all_tracks());
    test_host::wait_idle();
    const std::vector<probe_entry> log = read_log();
    ASSERT_EQ(log.size(), 2u);
    // The program reports its own current directory in its start line.
    EXPECT_EQ(log[0].current_directory, executable_folder());
    EXPECT_EQ(current_directory(), executable_folder());
}

// Two workers hold one program each while three more groups wait. The abort comes between the ends
// of the two programs, so it shows what happens both to a running program and to groups not yet
// taken.
TEST_F(worker_pool, abort_stops_no_program_and_starts_no_further_group) {
    // The argument text in the form the command line takes, for the expected lines. The album
    // entries below give the same options as separate values.
    const std::string release_first = "--wait-file \"" + signal_path("first") + "\" --exit 1";
    const std::string release_second = "--wait-file \"" + signal_path("second") + "\"";
    test_host::set_library(album_library({{.arguments = "--exit 1", .wait_file = signal_path("first")},
                                          {.arguments = "", .wait_file = signal_path("second")},
                                          {},
                                          {},
                                          {}}));
    // The simulated dialog aborts after the first move of the progress, that is, after one
    // finished group.
    test_host::set_abort_after(1);
    service_properties service = probe_service(group_command(log_path()), 2, 1);
    service.reload_info = 1;
    run_service(service, test_host::all_tracks());
    wait_for_starts(2);
    // Only the first program is released. The second still waits for its own file, so it is
    // certainly running when the first one ends.
    create_signal("first");
    // The first program's end moves the progress, and the dialog presses abort then.
    wait_for_log([](const std::vector<probe_entry>& log) {
        return std::count_if(log.begin(), log.end(), [](const probe_entry& e) { return e.kind == "end"; }) == 1;
    });
    // Released after the first end is logged. Without this file the second program would never
    // end, and the run would not become idle.
    create_signal("second");
    test_host::wait_idle();

    const std::vector<probe_entry> log = read_log();
    std::vector<std::string> started = start_command_lines(log);
    std::sort(started.begin(), started.end());
    // Only groups 0 and 1 were started; neither worker took another group after its program ended.
    EXPECT_EQ(started, (std::vector<std::string>{probe_command(log_path(), release_first + " 0"),
                                                 probe_command(log_path(), release_second + " 1")}));
    // The second end shows that the program running at the time of the abort finished by itself.
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const probe_entry& e) { return e.kind == "end"; }), 2);
    // One and two fifths of 5000. The second program's end still moves the progress after the
    // abort.
    EXPECT_EQ(test_host::last_progress_positions(), (std::vector<uint32_t>{1000, 2000}));
    // The exit code 1 is still reported, and the groups left out by the abort are not listed as a
    // failure.
    EXPECT_EQ(take_messages(),
              std::vector<std::string>{popup_event("Runner returned error code.\nCommandline: " +
                                                   probe_command(log_path(), release_first + " 0") + "\n")});
    std::vector<std::vector<std::string>> reloaded;
    for (const auto& request : test_host::take_reload_requests()) reloaded.push_back(request.locations);
    // The reload covers all five groups, including the three whose programs never started.
    EXPECT_EQ(
        reloaded,
        (std::vector<std::vector<std::string>>{
            {album_location(1)}, {album_location(2)}, {album_location(3)}, {album_location(4)}, {album_location(5)}}));
}

// Replaces the service list while the first program is held by its wait file, so the second group
// is expanded after the change.
TEST_F(worker_pool, a_run_keeps_its_service_when_the_list_changes_under_it) {
    test_host::set_library(album_library({{.arguments = "--exit 1", .wait_file = signal_path("go")}, {"--exit 0"}}));
    service_properties service = probe_service(group_command(log_path()), 1, 1);
    service.label = "Original";
    service.reload_info = 1;
    run_service(service, test_host::all_tracks());
    wait_for_starts(1);
    cfg_service_properties_list.remove_all();
    // Differs from the running service in path, thread count and waiting. A run that looked at the
    // list again would find an empty path for the second group.
    cfg_service_properties_list.add_item(probe_service("", 7, 0));
    create_signal("go");
    test_host::wait_idle();

    const std::string first = probe_command(log_path(), "--wait-file \"" + signal_path("go") + "\" --exit 1 0");
    // The second command line still comes from the original path pattern.
    EXPECT_EQ(start_command_lines(read_log()),
              (std::vector<std::string>{first, probe_command(log_path(), "--exit 0 1")}));
    // The message is written after the list has changed, yet it names "Original" and not "Runner",
    // the label of the new record.
    EXPECT_EQ(take_messages(),
              std::vector<std::string>{popup_event("Original returned error code.\nCommandline: " + first + "\n")});
    // One request per group, so the reload flag is also the one the run began with.
    EXPECT_EQ(test_host::take_reload_requests().size(), 2u);
}

}  // namespace
