// The end of a run: the info reload of every group, and the one message window.
#include "pfc/string_convert.h"
#include "run_fixture.h"
#include "test_host.h"

namespace {

class completion : public run_fixture {};

TEST_F(completion, reloads_each_group_on_its_own_only_when_the_service_waits_and_asks_for_it) {
    struct reload_case {
        const char* name;
        bool empty_path;
        uint32_t wait_process;
        uint32_t reload_info;
        bool reloaded;
        std::vector<std::string> events;
    };
    // A reload needs both flags to be nonzero: 1/1 and 7/7 give one, 0/1 and 1/0 do not. It does
    // not depend on a program having run, as the case with the empty path shows.
    const reload_case cases[] = {
        {"waits and reloads", false, 1, 1, true, {}},
        {"reloads without waiting", false, 0, 1, false, {}},
        {"waits without reloading", false, 1, 0, false, {}},
        {"no program ran", true, 1, 1, true, {popup_event("Commandline is empty.\n")}},
        {"stored flags other than 1", false, 7, 7, true, {}},
    };
    test_host::set_library(album_library(3));
    for (const reload_case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log has to start empty in each case, because the wait below counts its entries:
        // three programs with a start and an end each make 6.
        DeleteFileW(pfc::utf16_from_utf8(log_path()).c_str());
        service_properties service;
        service.path = c.empty_path ? "" : group_command(log_path());
        service.thread_count = 3;
        service.wait_process = c.wait_process;
        service.reload_info = c.reload_info;
        run_service(service, test_host::all_tracks());
        test_host::wait_idle();
        // A program that is not waited for can still be writing after the host is idle. With an
        // empty path no entry would ever come, so that case must not wait.
        if (!c.empty_path) {
            wait_for_log([](const std::vector<probe_entry>& log) { return log.size() == 6; });
        }
        EXPECT_EQ(take_messages(), c.events);

        const std::vector<test_host::reload_request> requests = test_host::take_reload_requests();
        if (!c.reloaded) {
            EXPECT_TRUE(requests.empty());
            continue;
        }
        ASSERT_EQ(requests.size(), 3u);
        // Three requests of one track each, in group order, and not one request for all tracks:
        // request 0 carries album 1, request 2 carries album 3.
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(requests[k].locations, std::vector<std::string>{album_location(k + 1)});
            EXPECT_EQ(requests[k].load_type, 1u);
            EXPECT_EQ(requests[k].op_flags, 2u);
            EXPECT_TRUE(requests[k].parent_is_main_window);
            EXPECT_FALSE(requests[k].has_notify);
        }
    }
}

}  // namespace
