// Programs that cannot start, that crash, that never end by themselves; settings and inputs
// that no user would choose: each run completes, reports what went wrong and leaves nothing
// behind.
#include <algorithm>
#include <fstream>
#include <vector>

#include "config/cfg_service_list.h"
#include "lifetime_check.h"
#include "pfc/string_convert.h"
#include "progress_window.h"
#include "runner/start_group_run.h"
#include "test_host.h"

namespace {

service_properties fault_service(const std::string& path, uint32_t thread_count) {
    service_properties service;
    service.label = "Faults";
    service.path = path;
    service.thread_count = thread_count;
    service.wait_process = 1;
    return service;
}

size_t ends_in(const std::vector<probe_entry>& log) {
    return size_t(std::count_if(log.begin(), log.end(), [](const probe_entry& e) { return e.kind == "end"; }));
}

std::vector<std::vector<std::string>> reloaded_groups() {
    std::vector<std::vector<std::string>> groups;
    for (const auto& request : test_host::take_reload_requests()) groups.push_back(request.locations);
    return groups;
}

std::vector<std::vector<std::string>> each_album_alone(size_t count) {
    std::vector<std::vector<std::string>> groups;
    for (size_t k = 1; k <= count; ++k) groups.push_back({album_location(k)});
    return groups;
}

class faults : public reliability_fixture {};

// Each worker meets a program it cannot start on its first group and ends; nothing runs, the
// progress never moves, and every worker's message arrives whole.
TEST_F(faults, programs_that_cannot_start) {
    const std::string not_a_program = folder() + "notes.txt";
    std::ofstream(pfc::utf16_from_utf8(not_a_program).c_str()) << "just text";
    const struct {
        const char* name;
        std::string program;
    } cases[] = {
        {"no such file", "velmarin-no-such-program.exe"},
        {"no such folder", "C:\\velmarin\\missing\\tool.exe"},
        {"a folder", folder().substr(0, folder().size() - 1)},
        {"a text file", not_a_program},
    };
    constexpr uint32_t workers = 4;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<album> albums(12);
        for (album& a : albums) a.program = c.program;
        test_host::set_library(album_library(albums));
        service_properties service = fault_service(group_command(log_path()), workers);
        service.reload_info = 1;
        run_service(service, test_host::all_tracks());
        test_host::wait_idle();

        EXPECT_TRUE(read_log().empty());
        EXPECT_TRUE(test_host::last_progress_positions().empty());
        const std::vector<std::string> events = take_messages();
        ASSERT_EQ(events.size(), 1u);
        const std::string head = popup_event("Failed to execute service!\nCommandline: \"" + c.program + "\" --log \"" +
                                             log_path() + "\" --exit 0 ");
        std::string rest = events[0].substr(popup_event("").size());
        const std::string message_head = head.substr(popup_event("").size());
        for (uint32_t worker = 0; worker < workers; ++worker) {
            ASSERT_EQ(rest.rfind(message_head, 0), 0u) << rest;
            const size_t end = rest.find("\\n", message_head.size());
            ASSERT_NE(end, std::string::npos);
            rest = rest.substr(end + 2);
        }
        EXPECT_EQ(rest, popup_event(groups_not_run(12, 12)).substr(popup_event("").size()))
            << "one message per worker, then what was left undone";
        EXPECT_EQ(reloaded_groups(), each_album_alone(12)) << "groups that never ran are reloaded all the same";
    }
}

// A program that dies of an access violation is a program with an exit code like any other.
TEST_F(faults, programs_that_crash) {
    test_host::set_library(album_library({{"--crash"}, {"--exit 0"}, {"--crash"}, {"--exit 0"}}));
    run_service(fault_service(group_command(log_path()), 2), test_host::all_tracks());
    test_host::wait_idle();

    const std::vector<probe_entry> log = read_log();
    EXPECT_EQ(start_command_lines(log).size(), 4u);
    EXPECT_EQ(ends_in(log), 2u) << "only the programs that did not crash wrote their end";
    EXPECT_EQ(test_host::last_progress_positions().back(), 5000u);
    const std::vector<std::string> events = take_messages();
    ASSERT_EQ(events.size(), 1u);
    std::string expected_either_order[2];
    const std::string crashed_0 =
        "Faults returned error code.\nCommandline: " + probe_command(log_path(), "--crash 0") + "\n";
    const std::string crashed_2 =
        "Faults returned error code.\nCommandline: " + probe_command(log_path(), "--crash 2") + "\n";
    EXPECT_TRUE(events[0] == popup_event(crashed_0 + crashed_2) || events[0] == popup_event(crashed_2 + crashed_0))
        << events[0];
}

// Abort while every worker waits for a program that ends only when told: the programs go on,
// the run waits for each of them, no further group starts, and the run completes once they end.
TEST_F(faults, programs_that_run_until_released_after_abort) {
    constexpr uint32_t workers = 4;
    const std::string hold = "--wait-file \"" + signal_path("release") + "\"";
    test_host::set_library(
        album_library(std::vector<album>(10, album{.arguments = "", .wait_file = signal_path("release")})));
    service_properties service = fault_service(group_command(log_path()), workers);
    service.reload_info = 1;
    run_service(service, test_host::all_tracks());
    wait_for_starts(workers);

    const HWND dialog = progress_window();
    ASSERT_NE(dialog, nullptr);
    press_abort(dialog);
    EXPECT_EQ(ends_in(read_log()), 0u);
    EXPECT_EQ(lifetime_counts().jobs, 1) << "the run goes on while its programs run";
    EXPECT_TRUE(take_messages().empty());
    EXPECT_TRUE(test_host::take_reload_requests().empty());

    create_signal("release");
    test_host::wait_idle();
    const std::vector<probe_entry> log = read_log();
    std::vector<std::string> started = start_command_lines(log);
    std::sort(started.begin(), started.end());
    std::vector<std::string> first_groups;
    for (uint32_t k = 0; k < workers; ++k)
        first_groups.push_back(probe_command(log_path(), hold + " " + std::to_string(k)));
    EXPECT_EQ(started, first_groups) << "no group started after the abort";
    EXPECT_EQ(ends_in(log), size_t(workers)) << "every program ended by itself";
    for (const probe_entry& entry : log)
        if (entry.kind == "end") {
            EXPECT_EQ(entry.exit_code, "0");
        }
    EXPECT_EQ(test_host::last_progress_positions().size(), size_t(workers));
    EXPECT_TRUE(take_messages().empty());
    EXPECT_EQ(reloaded_groups(), each_album_alone(10));
}

// A stored record may ask for any number of workers. The run starts at most 32 (each beyond
// the groups ends at once), runs every group once and says nothing; the record keeps the count
// it was stored with, so that a configuration nobody changed is written back as it was.
TEST_F(faults, thread_counts_from_a_stored_record) {
    test_host::set_library(album_library(6));
    for (const uint32_t thread_count : {1000u, 100000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(thread_count);
        DeleteFileW(pfc::utf16_from_utf8(log_path()).c_str());
        cfg_service_properties_list.remove_all();
        cfg_service_properties_list.add_item(fault_service(group_command(log_path()), thread_count));
        stream_writer_buffer_simple written;
        abort_callback_dummy abort;
        cfg_service_properties_list.get_data_raw(&written, abort);
        cfg_service_properties_list.remove_all();
        stream_reader_memblock_ref reader(written.m_buffer.data(), written.m_buffer.size());
        cfg_service_properties_list.set_data_raw(&reader, written.m_buffer.size(), abort);
        ASSERT_EQ(cfg_service_properties_list.get_item(0).thread_count, thread_count);

        start_group_run(0, test_host::all_tracks());
        test_host::wait_idle();
        std::vector<std::string> started = start_command_lines(read_log());
        std::sort(started.begin(), started.end());
        std::vector<std::string> expected;
        for (size_t k = 0; k < 6; ++k) expected.push_back(probe_command(log_path(), "--exit 0 " + std::to_string(k)));
        EXPECT_EQ(started, expected);
        EXPECT_EQ(take_messages(), std::vector<std::string>{});
        EXPECT_EQ(cfg_service_properties_list.get_item(0).thread_count, thread_count);
    }
}

}  // namespace
