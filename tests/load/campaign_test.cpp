// Aborts and load at scale. A thousand aborts (under scripts/soak.sh; a few hundred in the
// suite) at seeded moments over runs of 1 to 500 groups on 1 to 32 workers; ten thousand
// groups (a thousand in the suite) of programs that succeed, fail with a code, crash and run
// slowly; and runs with programs that cannot be started. Every run prints its seed: set
// VELMARIN_ABORT_SEED to one of them to run that one alone.
#include <cstdio>
#include <random>

#include "lifetime_check.h"
#include "pfc/string_convert.h"
#include "progress_window.h"
#include "run_record.h"
#include "soak.h"
#include "test_host.h"

namespace {

// Runs the service over libraries of one-program groups, then checks each run from two sides: the
// log the programs wrote and the popup, progress and reload requests the host saw. A seed is
// turned by plan into one aborted_run, which abort_once carries out and checks. The other two
// tests build their own libraries, one of mixed outcomes and one with missing programs. Expected
// messages come from the log, so they cover just the programs that really started. Runs share one
// log path and one host, so the log is deleted before each run in a loop and the abort setting is
// put back after each aborted run.
constexpr uint32_t first_abort_seed = 0xAB0127;

// Every seventh group's program fails with a code.
bool fails(size_t group) { return group % 7 == 3; }

// The label is also the key by which shown_messages finds the popup, so each test must pass the
// same text to both. Waiting for the programs is what lets a test compare the ends in the log with
// the starts.
service_properties campaign_service(const std::string& label, const std::string& log, uint32_t workers) {
    service_properties service;
    service.label = label;
    service.path = group_command(log);
    service.thread_count = workers;
    service.wait_process = 1;
    service.reload_info = 1;
    return service;
}

// Walks the groups in the log, not the whole library, so a failing group that an abort kept from
// starting isn't expected to have a message.
std::multiset<std::string> error_codes_expected(const run_record& record, const std::function<bool(size_t)>& failing) {
    std::multiset<std::string> commands;
    for (const auto& [group, command_line] : record.command_lines)
        if (failing(group)) commands.insert(command_line);
    return commands;
}

// The order matters: plan casts a draw of 0 to 3 to this type, and the summary prints its four
// counters by the same index. Reordering changes what each seed stands for.
enum class moment { before_the_first_launch, between_launches, while_programs_are_waited_for, during_completion };
const char* moment_name(moment m) {
    switch (m) {
        case moment::before_the_first_launch:
            return "before the first launch";
        case moment::between_launches:
            return "between launches";
        case moment::while_programs_are_waited_for:
            return "while programs are waited for";
        case moment::during_completion:
            return "during completion";
    }
    return "";
}

// plan fills the first four fields by position, so their order must match its initializer.
struct aborted_run {
    uint32_t seed;
    moment when;
    size_t groups;
    uint32_t workers;
    int after_moves = 0;  // between launches: the progress moves before the abort
};

// The runs a seed stands for: small ones mostly, since every started program costs time.
aborted_run plan(uint32_t seed) {
    std::mt19937 random(seed);
    // Both ends are included. Each draw advances the one generator, so adding, removing or
    // reordering draws gives every seed a different run.
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    aborted_run run{seed, moment(pick(0, 3)), 0, uint32_t(pick(1, 32))};
    // 1 to 500 groups, spread evenly over the orders of magnitude
    run.groups = size_t(std::exp(std::uniform_real_distribution<double>(0, std::log(500.0))(random)) + 0.5);
    // Keeps floating-point rounding from leaving the range. The draw is even in the exponent, so
    // its midpoint, about 3.1, gives 22 groups: half the runs have about that many or fewer.
    run.groups = std::clamp<size_t>(run.groups, 1, 500);
    // At this moment every group has run, so a draw of 300 would start 300 programs; it becomes
    // 24. The other moments start few programs however many groups there are.
    if (run.when == moment::during_completion) run.groups = std::min<size_t>(run.groups, 24);
    // At least 1, since 0 would be an abort before the first launch, and at most the group count,
    // since the progress can't move more often than that. With 5 groups the draw is 1 to 5.
    if (run.when == moment::between_launches) run.after_moves = pick(1, int(std::min<size_t>(run.groups, 16)));
    return run;
}

class campaigns : public reliability_fixture {
protected:
    // One aborted run, checked on its own.
    void abort_once(const aborted_run& run) {
        SCOPED_TRACE(testing::Message() << "seed " << run.seed << ": " << run.groups << " groups on " << run.workers
                                        << " workers, abort " << moment_name(run.when));
        // The log is read back whole, so entries of the previous run would count as starts of this
        // one. A release signal left by an earlier held run would let the programs go before the
        // abort is pressed.
        DeleteFileW(pfc::utf16_from_utf8(log_path()).c_str());
        DeleteFileW(pfc::utf16_from_utf8(signal_path("release")).c_str());
        const bool held = run.when == moment::while_programs_are_waited_for;
        std::vector<album> albums(run.groups);
        for (size_t k = 0; k < run.groups; ++k) {
            albums[k].arguments = fails(k) ? "--exit 1" : "--exit 0";
            if (held) albums[k].wait_file = signal_path("release");
        }
        test_host::set_library(album_library(albums));
        // Taken once the library is set and before the run begins, so that the later comparison
        // sees just what the run itself left behind.
        const lifetime_counts at_start;
        switch (run.when) {
            case moment::before_the_first_launch:
                test_host::set_abort_after(0);
                break;
            case moment::between_launches:
                test_host::set_abort_after(run.after_moves);
                break;
            case moment::during_completion:
                test_host::set_abort_after(int(run.groups));
                break;
            case moment::while_programs_are_waited_for:
                // No abort by progress count: the held programs keep the progress still, and the
                // test presses the button itself.
                test_host::set_abort_after(-1);
                break;
        }
        run_service(campaign_service("Aborted", log_path(), run.workers), test_host::all_tracks());
        // Each worker is stuck on one held program, so this many start and no more: 32 workers on
        // 5 groups give 5, 4 workers on 100 give 4.
        const size_t waiting = std::min<size_t>(run.workers, run.groups);
        if (held) {
            wait_for_starts(waiting);
            const HWND dialog = progress_window();
            ASSERT_NE(dialog, nullptr);
            // Must come before the signal. If the programs were released first, a worker could
            // finish its own and take another group before the abort, and more than the waiting
            // programs would start.
            press_abort(dialog);
            create_signal("release");
        }
        test_host::wait_idle();
        test_host::set_abort_after(-1);
        EXPECT_EQ(lifetime_counts(), at_start) << "the run ended and left nothing";

        const run_record record = record_of(read_log());
        const size_t started = record.starts.size();
        EXPECT_TRUE(each_started_once(record));
        EXPECT_EQ(record.ends, started) << "every program started was waited for";
        switch (run.when) {
            case moment::before_the_first_launch:
                EXPECT_EQ(started, 0u);
                break;
            // the worker that moved the progress, and every worker taking a group later, see the
            // abort first; each of the others can have one group in flight
            case moment::between_launches:
                // With 10 moves on 32 workers, 10 to 41 programs may start; with just 20 groups
                // the upper limit is 20.
                EXPECT_GE(started, size_t(run.after_moves));
                EXPECT_LE(started, std::min(run.groups, size_t(run.after_moves) + run.workers - 1));
                break;
            case moment::while_programs_are_waited_for:
                EXPECT_EQ(started, waiting);
                break;
            case moment::during_completion:
                // The abort comes with the last move of the progress, when no group is left to
                // hold back.
                EXPECT_EQ(started, run.groups);
                break;
        }
        const popup_messages shown = shown_messages("Aborted");
        EXPECT_EQ(shown.error_codes, error_codes_expected(record, fails)) << "every message whole, none lost";
        EXPECT_TRUE(shown.failed_launches.empty());
        EXPECT_EQ(shown.not_run_line, "") << "an abort the user asked for needs no telling";
        // Holds also for groups whose program never started: a run of 200 groups aborted before
        // the first launch still asks for 200 reloads.
        EXPECT_EQ(test_host::take_reload_requests().size(), run.groups) << "the reload covers every group";
    }
};

TEST_F(campaigns, aborts_at_seeded_moments) {
    char replay[16] = {};
    // The call returns 0 when the variable isn't set, and the full campaign runs. Base 0 below
    // accepts a seed both as the summary prints it, in hexadecimal, and as the failure trace
    // prints it, in decimal.
    if (GetEnvironmentVariableA("VELMARIN_ABORT_SEED", replay, sizeof replay) > 0) {
        abort_once(plan(uint32_t(std::strtoul(replay, nullptr, 0))));
        return;
    }
    const int runs = soaking() ? 1200 : 120;
    int per_moment[4] = {};
    size_t groups = 0;
    // A failed ASSERT in abort_once returns from that method alone, so the loop has to look for it
    // to stop.
    for (int i = 0; i < runs && !HasFatalFailure(); ++i) {
        // Seeds are consecutive: 120 runs use 0xAB0127 to 0xAB019E.
        const aborted_run run = plan(first_abort_seed + uint32_t(i));
        abort_once(run);
        ++per_moment[int(run.when)];
        groups += run.groups;
    }
    std::printf(
        "%d aborted runs (seeds 0x%X to 0x%X), %u groups: %d before the first launch, %d between launches, "
        "%d while programs were waited for, %d during completion\n",
        runs, first_abort_seed, first_abort_seed + runs - 1, unsigned(groups), per_moment[0], per_moment[1],
        per_moment[2], per_moment[3]);
}

// Programs that succeed, fail with a code, crash and run slowly, on 32 workers.
TEST_F(campaigns, a_mix_of_programs_on_thirty_two_workers) {
    const size_t groups = soaking() ? 10000 : 1000;
    // The remainder by 11 picks the outcome. Of 1000 groups, 91 return a code (3, 14, … 993) and
    // 91 crash (5, 16, … 995), so 909 ends are expected in the log.
    auto kind = [](size_t group) { return group % 11; };
    auto failing = [&](size_t group) { return kind(group) == 3 || kind(group) == 5; };  // a code, or a crash
    std::vector<album> albums(groups);
    size_t crashes = 0;
    for (size_t k = 0; k < groups; ++k) {
        switch (kind(k)) {
            case 3:
                albums[k].arguments = "--exit 2";
                break;
            case 5:
                albums[k].arguments = "--crash";
                ++crashes;
                break;
            case 7:
                albums[k].arguments = "--sleep 40";
                break;
        }
    }
    test_host::set_library(album_library(albums));
    run_service(campaign_service("Mixed", log_path(), 32), test_host::all_tracks());
    test_host::wait_idle();

    const run_record record = record_of(read_log());
    ASSERT_EQ(record.starts.size(), groups);
    EXPECT_TRUE(each_started_once(record));
    EXPECT_EQ(record.ends, groups - crashes) << "a crashed program writes no end";
    // One move for each group, crashed ones included, and the last must reach the full 5000.
    const std::vector<uint32_t> positions = test_host::last_progress_positions();
    ASSERT_EQ(positions.size(), groups);
    EXPECT_EQ(positions.back(), 5000u);
    const popup_messages shown = shown_messages("Mixed");
    EXPECT_EQ(shown.error_codes, error_codes_expected(record, failing)) << "every failure once, in the one popup";
    EXPECT_TRUE(shown.failed_launches.empty());
    EXPECT_EQ(shown.not_run_line, "");
    EXPECT_EQ(test_host::take_reload_requests().size(), groups);
    std::printf("%u groups on 32 workers: %u failed with a code or crashed (%u crashes)\n", unsigned(groups),
                unsigned(shown.error_codes.size()), unsigned(crashes));
}

// Some groups' programs cannot be started: each such launch ends its worker. No group starts
// twice, each failed launch is reported once, and once every worker has ended that way the
// groups that none took are counted.
TEST_F(campaigns, programs_that_cannot_be_started) {
    const int runs = soaking() ? 200 : 20;
    // One generator serves all the runs, so a run depends on the draws of those before it and
    // can't be repeated alone.
    std::mt19937 random(0xFA11ED);
    size_t all_groups = 0, all_launched = 0, all_failed_launches = 0, not_run_lines = 0;
    for (int i = 0; i < runs && !HasFatalFailure(); ++i) {
        const uint32_t workers = std::uniform_int_distribution<uint32_t>(1, 8)(random);
        // At least one group for each worker, so that every worker can meet a failed launch.
        const size_t groups = std::uniform_int_distribution<size_t>(workers, 60)(random);
        SCOPED_TRACE(testing::Message() << "run " << i << ": " << groups << " groups on " << workers << " workers");
        DeleteFileW(pfc::utf16_from_utf8(log_path()).c_str());
        std::vector<album> albums(groups);
        std::set<std::string> unstartable;
        for (size_t k = 0; k < groups; ++k) {
            // One group in four on average. Its index is kept as text because a reported launch is
            // matched by the last word of its line.
            if (std::uniform_int_distribution<int>(0, 3)(random) == 0) {
                albums[k].program = "C:\\missing folder\\absent program.exe";  // no \\n: line ends are escaped so
                unstartable.insert(std::to_string(k));
            }
            if (fails(k)) albums[k].arguments = "--exit 1";
        }
        test_host::set_library(album_library(albums));
        run_service(campaign_service("Unstartable", log_path(), workers), test_host::all_tracks());
        test_host::wait_idle();

        const run_record record = record_of(read_log());
        const size_t launched = record.starts.size();
        EXPECT_TRUE(each_started_once(record));
        for (const auto& [group, line] : record.command_lines) EXPECT_EQ(unstartable.count(std::to_string(group)), 0u);
        const popup_messages shown = shown_messages("Unstartable");
        EXPECT_EQ(shown.error_codes, error_codes_expected(record, fails));
        EXPECT_LE(shown.failed_launches.size(), size_t(workers)) << "a failed launch ends its worker";
        // A launch reported twice would appear twice in the multiset but once in this set, so the
        // sizes would differ.
        const std::set<std::string> reported(shown.failed_launches.begin(), shown.failed_launches.end());
        EXPECT_EQ(reported.size(), shown.failed_launches.size()) << "each failed launch reported once";
        for (const std::string& line : reported)
            EXPECT_EQ(unstartable.count(line.substr(line.find_last_of(' ') + 1)), 1u) << line;
        // Groups that a worker took, whether the program started or the launch failed.
        const size_t attempted = launched + reported.size();
        EXPECT_LE(attempted, groups);
        // Every worker has ended and groups are left over. The line counts the failed launches
        // among the groups not run: with 20 groups, 3 workers, 9 started and 3 failed, it must say
        // 11 of 20, not 8.
        if (reported.size() == workers && attempted < groups) {
            EXPECT_EQ(shown.not_run_line, groups_not_run(groups - launched, groups));
        } else if (attempted == groups) {
            EXPECT_EQ(shown.not_run_line, "") << "every group was taken";
        }
        EXPECT_EQ(test_host::take_reload_requests().size(), groups);
        all_groups += groups;
        all_launched += launched;
        all_failed_launches += reported.size();
        not_run_lines += !shown.not_run_line.empty();
    }
    std::printf(
        "%d runs of unstartable programs (seed 0xFA11ED), %zu groups: %zu programs started, %zu launches failed, "
        "%zu runs ended with the groups-not-run line\n",
        runs, all_groups, all_launched, all_failed_launches, not_run_lines);
}

}  // namespace
