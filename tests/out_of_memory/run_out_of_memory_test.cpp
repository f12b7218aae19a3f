// A whole run with each of its requests for memory refused in turn: the run request (the
// de-duplication, the sort, the filter, the grouping, the job and its group list), the
// workers (expansion, launch text, messages) and the completion (popup, reload callback).
// At every refusal the run ends, nothing it made stays alive, no group's program starts
// twice, and the failure either ends the run cleanly or passes on to the host where the
// component leaves it uncaught.
#include <cstdio>
#include <map>
#include <set>

#include "config/cfg_service_list.h"
#include "each_allocation_failing.h"
#include "lifetime_check.h"
#include "pfc/string_convert.h"
#include "runner/start_group_run.h"
#include "soak.h"
#include "test_host.h"

namespace {

// Album 2's program fails, so the run has a message to show; the filter lets every track
// pass; the reload, when asked for, follows the run.
service_properties failing_run_service(const std::string& log, uint32_t workers, bool reload) {
    service_properties service;
    service.label = "Short of memory";
    service.path = group_command(log);
    service.thread_count = workers;
    service.wait_process = 1;
    service.reload_info = reload ? 1 : 0;
    service.filter = "artist HAS Artist";
    return service;
}

std::vector<album> albums(size_t album_count, size_t tracks_per_album) {
    std::vector<album> out(album_count);
    for (album& each : out) each.tracks = tracks_per_album;
    out[1].arguments = "--exit 1";
    return out;
}

size_t group_index_of(const std::string& command_line) {
    return std::stoul(command_line.substr(command_line.find_last_of(' ') + 1));
}

class run_out_of_memory : public reliability_fixture {
protected:
    void run_campaign(uint32_t workers, size_t album_count, size_t tracks_per_album = 1, bool reload = true) {
        test_host::set_library(album_library(albums(album_count, tracks_per_album)));
        const metadb_handle_list_t tracks = test_host::all_tracks();
        const service_properties service = failing_run_service(log_path(), workers, reload);
        const lifetime_counts at_start;
        std::map<ending, uint64_t> endings;
        std::set<std::string> host_failures;
        const failing_campaign campaign = fail_each_allocation_in_turn(
            [&] {
                DeleteFileW(pfc::utf16_from_utf8(log_path()).c_str());
                cfg_service_properties_list.remove_all();
                cfg_service_properties_list.add_item(service);
                test_host::take_events();
                test_host::take_reload_requests();
            },
            [&] {
                start_group_run(0, tracks);
                test_host::wait_idle();
            },
            [&](const failing_pass& pass) {
                test_host::wait_idle();
                ++endings[pass.end];
                EXPECT_NE(pass.end, ending::other_failure) << pass.what;
                EXPECT_EQ(lifetime_counts(), at_start) << "left alive";
                ASSERT_EQ(cfg_service_properties_list.get_count(), 1u);
                EXPECT_EQ(cfg_service_properties_list.get_item(0).path, service.path) << "the list is as it was";

                std::map<size_t, int> starts;
                for (const std::string& line : start_command_lines(read_log())) ++starts[group_index_of(line)];
                for (const auto& [group, count] : starts) EXPECT_EQ(count, 1) << "group " << group;
                const std::vector<probe_entry> log = read_log();
                size_t ends = 0;
                for (const probe_entry& entry : log) ends += entry.kind == "end";
                EXPECT_EQ(ends, starts.size()) << "every program started was waited for";

                size_t popups = 0;
                for (const std::string& message : take_messages()) {
                    if (message.rfind("popup: ", 0) == 0) {
                        ++popups;
                    } else {
                        EXPECT_EQ(message, console_event("Velmarin: Failed to apply filter!"));
                    }
                }
                EXPECT_LE(popups, 1u) << "one popup at most";
                for (const std::string& failure : test_host::take_failures()) {
                    host_failures.insert(failure);
                    EXPECT_TRUE(passes_to_the_host(failure)) << failure;
                }
                if (pass.end == ending::completed && pass.hit) return;
                if (!pass.hit) {
                    EXPECT_EQ(starts.size(), album_count);
                    EXPECT_EQ(test_host::take_reload_requests().size(), reload ? album_count : 0);
                }
            });
        std::printf(
            "run of %zu tracks on %u worker(s): %llu requests refused in turn; %llu passes passed std::bad_alloc to "
            "the caller of the run request\n",
            tracks.get_count(), unsigned(workers), static_cast<unsigned long long>(campaign.refused),
            static_cast<unsigned long long>(campaign.out_of_memory));
        for (const std::string& failure : host_failures) std::printf("  reached the host: %s\n", failure.c_str());
    }
};

// Every pass starts programs, so the suite takes two groups on one worker and on two; the soak
// takes more of both.
TEST_F(run_out_of_memory, on_one_worker) { run_campaign(1, soaking() ? 4 : 2); }

TEST_F(run_out_of_memory, on_several_workers) { run_campaign(soaking() ? 3 : 2, soaking() ? 4 : 2); }

// From 1,000 tracks on, the sort and the host's filter share their work out to helper threads,
// which start while requests are refused. Two albums keep the programs to two a pass; the
// reload, which asks for memory for every track, is left to the campaigns above.
TEST_F(run_out_of_memory, over_a_selection_that_is_sorted_on_several_threads) { run_campaign(2, 2, 600, false); }

}  // namespace
