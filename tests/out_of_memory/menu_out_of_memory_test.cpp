// The context menu built and executed with each of its requests for memory refused in turn:
// no popup or command node stays alive, and an execution starts its service's run at most
// once.
#include <cstdio>

#include "built_menu.h"
#include "config/cfg_service_list.h"
#include "each_allocation_failing.h"
#include "lifetime_check.h"
#include "pfc/string_convert.h"
#include "test_host.h"

namespace {

// n becomes the last byte of the GUID, so it must differ between services and stay below 256. The
// group index ends the command line, which is how the log tells the programs of one run apart.
service_properties menu_service(const char* label, const std::string& log, uint32_t n) {
    service_properties service;
    service.label = label;
    service.guid = {0x4d454e55, 0x0001, 0x0002, {0, 0, 0, 0, 0, 0, 0, static_cast<BYTE>(n)}};
    service.path = probe_command(log, "%group_index%");
    service.wait_process = 1;
    service.thread_count = 1;
    return service;
}

class menu_out_of_memory : public reliability_fixture {
protected:
    void SetUp() override {
        reliability_fixture::SetUp();
        test_host::set_library(album_library(2));
        m_tracks = test_host::all_tracks();
        // Built once, before any refusal is armed. store copies from here, and check_list compares
        // against it.
        m_services = {menu_service("First", log_path(), 1), menu_service("Second", log_path(), 2)};
    }
    void store() {
        cfg_service_properties_list.remove_all();
        for (const service_properties& s : m_services) cfg_service_properties_list.add_item(s);
    }
    // Building or executing the menu only reads the list, so it must be intact after a refusal at
    // any point.
    void check_list() {
        ASSERT_EQ(cfg_service_properties_list.get_count(), m_services.size());
        for (size_t i = 0; i < m_services.size(); ++i)
            EXPECT_EQ(cfg_service_properties_list.get_item(i).label, m_services[i].label);
    }
    metadb_handle_list_t m_tracks;
    std::vector<service_properties> m_services;
};

TEST_F(menu_out_of_memory, building_leaves_no_node_alive) {
    // A snapshot of the counts before the first pass; a newly made lifetime_counts in each check
    // must equal it, or a node was leaked.
    const lifetime_counts at_start;
    built_menu menu;
    const failing_campaign campaign = fail_each_allocation_in_turn(
        [&] {
            store();
            // Drops the previous pass's menu while nothing is armed, so a build that fails cannot
            // leave an older, complete menu behind.
            menu = built_menu();
        },
        [&] { menu = build_menu(m_tracks); },
        [&](const failing_pass& pass) {
            EXPECT_NE(pass.end, ending::other_failure) << pass.what;
            EXPECT_EQ(lifetime_counts(), at_start);
            check_list();
            // Only the pass without a refusal has to deliver the whole menu.
            if (!pass.hit) {
                ASSERT_EQ(menu.commands.size(), 2u);
                EXPECT_EQ(menu.commands[1].text, "Second");
            }
        });
    std::printf("menu built: %llu requests refused in turn\n", static_cast<unsigned long long>(campaign.refused));
}

// The command of the second service, executed from the popup as the host does it, and by
// its GUID as a keyboard shortcut does it.
TEST_F(menu_out_of_memory, executing_starts_the_run_at_most_once) {
    const lifetime_counts at_start;
    const struct {
        const char* name;
        std::function<void()> execute;
    } ways[] = {
        {"from the popup",
         [this] {
             // The popup is made inside the operation, so the requests for building it are refused
             // in turn as well.
             popup_ptr popup = instantiate_popup(m_tracks);
             popup->get_child(1)->execute(m_tracks, contextmenu_caller_undefined);
         }},
        {"by GUID",
         [this] {
             registered_contextmenu_item()->item_execute_simple(0, m_services[1].guid, m_tracks,
                                                                contextmenu_caller_undefined);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        const failing_campaign campaign = fail_each_allocation_in_turn(
            [&] {
                store();
                // Each pass needs a fresh log, or the starts of earlier passes would be counted
                // again.
                DeleteFileW(pfc::utf16_from_utf8(log_path()).c_str());
            },
            [&] {
                way.execute();
                // Waiting while still armed lets requests made by the run in the background be
                // refused too.
                test_host::wait_idle();
            },
            [&](const failing_pass& pass) {
                // Needed again: an exception from execute skips the wait inside the operation, and
                // a run may still be going.
                test_host::wait_idle();
                EXPECT_NE(pass.end, ending::other_failure) << pass.what;
                EXPECT_EQ(lifetime_counts(), at_start);
                check_list();
                const std::vector<std::string> starts = start_command_lines(read_log());
                // Two albums make two groups, so two starts are the most one run can cause. Fewer
                // are accepted, as the refusal may have stopped the run early.
                EXPECT_LE(starts.size(), 2u);
                if (starts.size() == 2) {
                    // The lines of one run differ in the group index, so two equal lines mean the
                    // same group twice.
                    EXPECT_NE(starts[0], starts[1]) << "a group started twice";
                }
                if (!pass.hit) {
                    EXPECT_EQ(starts.size(), 2u);
                }
                // Messages and reload requests are emptied out so that they do not pile up into
                // the next pass.
                take_messages();
                test_host::take_reload_requests();
                for (const std::string& failure : test_host::take_failures())
                    EXPECT_TRUE(passes_to_the_host(failure)) << failure;
            });
        std::printf("menu executed %s: %llu requests refused in turn\n", way.name,
                    static_cast<unsigned long long>(campaign.refused));
    }
}

}  // namespace
