// Thousands of groups on 32 workers with a program that ends at once: every group's program
// starts exactly once, the progress ends at 5000, and every message arrives whole; with abort
// pressed at seeded random moments, no worker starts a group after it has seen the abort and
// the run still completes with every message it collected.
#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <set>

#include "lifetime_check.h"
#include "pfc/string_convert.h"
#include "run_record.h"
#include "test_host.h"

namespace {

constexpr uint32_t workers = 32;
constexpr size_t groups_under_load = 2000;
constexpr size_t groups_per_aborted_run = 400;
constexpr uint32_t abort_seed = 0xAB0E7;
constexpr int aborted_runs = 8;

// Every seventh group's program fails, so that the run collects messages as it goes.
bool fails(size_t group_index) { return group_index % 7 == 3; }

std::vector<album> albums(size_t count) {
    std::vector<album> out(count);
    for (size_t k = 0; k < count; ++k) out[k].arguments = fails(k) ? "--exit 1" : "--exit 0";
    return out;
}

service_properties load_service(const std::string& log) {
    service_properties service;
    service.label = "Load";
    service.path = group_command(log);
    service.thread_count = workers;
    service.wait_process = 1;
    return service;
}

std::multiset<std::string> expected_messages(const run_record& record) {
    std::multiset<std::string> commands;
    for (const auto& [index, command_line] : record.command_lines)
        if (fails(index)) commands.insert(command_line);
    return commands;
}

std::multiset<std::string> shown_error_codes() {
    const popup_messages shown = shown_messages("Load");
    EXPECT_TRUE(shown.failed_launches.empty());
    EXPECT_EQ(shown.not_run_line, "");
    return shown.error_codes;
}

class load : public reliability_fixture {};

TEST_F(load, every_group_runs_exactly_once_and_every_message_arrives_whole) {
    test_host::set_library(album_library(albums(groups_under_load)));
    run_service(load_service(log_path()), test_host::all_tracks());
    test_host::wait_idle();

    const run_record record = record_of(read_log());
    ASSERT_EQ(record.starts.size(), groups_under_load);
    EXPECT_EQ(record.starts.rbegin()->first, groups_under_load - 1);
    EXPECT_TRUE(each_started_once(record));
    EXPECT_EQ(record.ends, groups_under_load);

    const std::vector<uint32_t> positions = test_host::last_progress_positions();
    ASSERT_EQ(positions.size(), groups_under_load);
    for (size_t i = 0; i < positions.size(); ++i)
        ASSERT_EQ(positions[i], uint32_t((i + 1) * 5000 / groups_under_load)) << "move " << i;
    EXPECT_EQ(positions.back(), 5000u);

    EXPECT_EQ(shown_error_codes(), expected_messages(record));
}

// The dialog presses abort when the progress has moved k times (k = 0: before the run starts).
// The worker that moved it and every worker that takes a group later see the abort before
// they start anything; the other workers may each be past that look with one group of their
// own. So at most k + 31 programs start, each exactly once, and each of them is waited for.
TEST_F(load, abort_at_random_moments_starts_nothing_more_and_completes) {
    test_host::set_library(album_library(albums(groups_per_aborted_run)));
    std::mt19937 random(abort_seed);
    std::vector<int> moments = {0, 1};
    while (moments.size() < size_t(aborted_runs))
        moments.push_back(std::uniform_int_distribution<int>(2, int(groups_per_aborted_run) - 1)(random));
    for (int k : moments) {
        SCOPED_TRACE(testing::Message() << "abort after " << k << " groups");
        DeleteFileW(pfc::utf16_from_utf8(log_path()).c_str());
        test_host::set_abort_after(k);
        run_service(load_service(log_path()), test_host::all_tracks());
        test_host::wait_idle();
        const lifetime_counts after_run;
        EXPECT_EQ(after_run.jobs, 0) << "the run completed and its job went";

        const run_record record = record_of(read_log());
        const size_t started = record.starts.size();
        EXPECT_GE(started, size_t(k));
        EXPECT_LE(started, size_t(k) + workers - 1);
        EXPECT_TRUE(each_started_once(record));
        EXPECT_EQ(record.ends, started) << "every program started was waited for";
        EXPECT_EQ(test_host::last_progress_positions().size(), started);
        EXPECT_EQ(shown_error_codes(), expected_messages(record));
        std::printf("abort after %d groups: %u started\n", k, unsigned(started));
    }
    test_host::set_abort_after(-1);
}

}  // namespace
