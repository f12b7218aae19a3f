// Who is alive while a run goes on and after it: the job, its groups, the reload callback, the
// menu's nodes and the handles of the workers and programs; after every way a run can end,
// nothing.
#include "config/cfg_service_list.h"
#include "pfc/string_convert.h"
#include "run_under_edit.h"
#include "runner/start_group_run.h"
#include "test_host.h"

namespace {

class lifetimes : public run_under_edit {};

// Two workers wait for their programs: the wrapper holds each worker's thread and each
// program's process and thread, and the menu that started the run is already gone.
TEST_F(lifetimes, while_a_run_holds_only_it_is_alive) {
    set_held_library();
    cfg_service_properties_list.add_item(running_service("Held"));
    const lifetime_counts before;
    execute_menu_command(0, test_host::all_tracks());
    wait_for_starts(held);

    lifetime_counts expected = before;
    expected.jobs += 1;
    expected.group_lists += 1;
    expected.handles += int(held) + 2 * int(held);
    EXPECT_EQ(lifetime_counts(), expected);

    create_signal("hold");
    test_host::wait_idle();
    EXPECT_EQ(lifetime_counts(), before);
    EXPECT_EQ(label_messages(), expected_messages("Held"));
}

// The host may keep a menu open while the list changes and a run started from it goes on;
// its nodes go with the menu, whatever they were asked.
TEST_F(lifetimes, a_menu_kept_open_across_a_run_and_a_shrinking_list) {
    set_held_library();
    cfg_service_properties_list.add_item(running_service("Held"));
    cfg_service_properties_list.add_item(running_service("Other"));
    const lifetime_counts before;
    const auto item = standard_api_create_extension_t<contextmenu_item_v2>();
    const metadb_handle_list_t tracks = test_host::all_tracks();
    {
        std::unique_ptr<contextmenu_item_node_root> popup(
            item->instantiate_item(0, tracks, contextmenu_caller_undefined));
        contextmenu_item_node* first = popup->get_child(0);
        contextmenu_item_node* second = popup->get_child(1);
        first->execute(tracks, contextmenu_caller_undefined);
        wait_for_starts(held);
        EXPECT_EQ(lifetime_counts().commands, before.commands + 2);

        cfg_service_properties_list.remove_all();
        pfc::string8 text = "untouched";
        unsigned flags = 0;
        EXPECT_FALSE(second->get_display_data(text, flags, tracks, contextmenu_caller_undefined));
        second->execute(tracks, contextmenu_caller_undefined);  // a service no longer there: nothing
        EXPECT_EQ(lifetime_counts().jobs, before.jobs + 1);
    }
    EXPECT_EQ(lifetime_counts().popups, before.popups);
    EXPECT_EQ(lifetime_counts().commands, before.commands);
    create_signal("hold");
    test_host::wait_idle();
    EXPECT_EQ(lifetime_counts(), before);
    EXPECT_EQ(label_messages(), expected_messages("Held"));
}

// Every way a run can end, started the way the host does for a keyboard shortcut: by GUID.
TEST_F(lifetimes, every_ending_of_a_run_leaves_nothing) {
    const struct {
        const char* name;
        std::string path;
        uint32_t wait_process;
        int abort_after;  // negative: never
    } cases[] = {
        {"completed and reloaded", probe_command(log_path(), "--exit 0"), 1, -1},
        {"programs not waited for", probe_command(log_path(), "--sleep 50"), 0, -1},
        {"empty path", "", 1, -1},
        {"pattern that does not compile", "\"probe.exe\" %oops", 1, -1},
        {"program that cannot start", "velmarin-no-such-program.exe", 1, -1},
        {"program that fails", probe_command(log_path(), "--exit 7"), 1, -1},
        {"aborted before it ran", probe_command(log_path(), "--exit 0"), 1, 0},
        {"aborted after one group", probe_command(log_path(), "--exit 0"), 1, 1},
    };
    test_host::set_library(album_library(5));
    const GUID guid = {0x7e57f00d, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
    const auto item = standard_api_create_extension_t<contextmenu_item_v2>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service_properties service;
        service.guid = guid;
        service.path = c.path;
        service.thread_count = 3;
        service.wait_process = c.wait_process;
        service.reload_info = 1;
        cfg_service_properties_list.remove_all();
        cfg_service_properties_list.add_item(service);
        const lifetime_counts before;
        test_host::set_abort_after(c.abort_after);
        item->item_execute_simple(0, guid, test_host::all_tracks(), contextmenu_caller_undefined);
        test_host::wait_idle();
        // programs not waited for may still be running; their handles are closed all the same
        EXPECT_EQ(lifetime_counts(), before);
        take_messages();
        test_host::take_reload_requests();
    }
    test_host::set_abort_after(-1);
    // let the programs that were not waited for finish writing before the folder goes
    wait_for_log([](const std::vector<probe_entry>& log) {
        size_t starts = 0, ends = 0;
        for (const probe_entry& e : log) (e.kind == "start" ? starts : ends)++;
        return starts == ends;
    });
}

}  // namespace
