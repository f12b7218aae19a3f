#include "run_under_edit.h"

#include <algorithm>

#include "test_host.h"

void run_under_edit::set_held_library() const {
    std::vector<album> library(albums, album{"--exit 1"});
    for (size_t k = 0; k < held; ++k) library[k].wait_file = signal_path("hold");
    test_host::set_library(album_library(library));
}

service_properties run_under_edit::running_service(const std::string& label, const std::string& tail) const {
    service_properties service;
    service.label = label;
    service.path = group_command(log_path()) + tail;
    // One worker for each held program: with a third, the remaining groups would run before the
    // signal.
    service.thread_count = uint32_t(held);
    service.wait_process = 1;
    service.reload_info = 1;
    return service;
}

void run_under_edit::execute_menu_command(size_t index, metadb_handle_list_cref tracks) {
    const auto item = standard_api_create_extension_t<contextmenu_item_v2>();
    std::unique_ptr<contextmenu_item_node_root> popup(item->instantiate_item(0, tracks, contextmenu_caller_undefined));
    // A failure here leaves only this function; the calling test goes on.
    ASSERT_LT(index, popup->get_children_count());
    popup->get_child(index)->execute(tracks, contextmenu_caller_undefined);
}

std::multiset<std::string> run_under_edit::label_messages() {
    std::multiset<std::string> messages;
    const std::string prefix = popup_event("");
    const std::string returned = " returned error code.\\nCommandline: ";
    for (const std::string& event : take_messages()) {
        EXPECT_EQ(event.rfind(prefix, 0), 0u) << event;
        for (size_t at = prefix.size(); at < event.size();) {
            const size_t label_end = event.find(returned, at);
            const size_t end = event.find("\\n", label_end + returned.size());
            // If the first search fails, adding to npos wraps round and the second may still find
            // something, so both results are tested.
            if (label_end == std::string::npos || end == std::string::npos) {
                ADD_FAILURE() << "not a whole message: " << event.substr(at);
                break;
            }
            // A message for label Held and command line X becomes "Held|X".
            messages.insert(event.substr(at, label_end - at) + "|" +
                            event.substr(label_end + returned.size(), end - label_end - returned.size()));
            // A line end is escaped in the event as two characters, a backslash and an n.
            at = end + 2;
        }
    }
    return messages;
}

std::vector<std::string> run_under_edit::expected_command_lines(const std::string& tail) const {
    std::vector<std::string> lines;
    for (size_t k = 0; k < albums; ++k)
        lines.push_back(
            probe_command(log_path(), (k < held ? hold_arguments() : "--exit 1") + " " + std::to_string(k) + tail));
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::multiset<std::string> run_under_edit::expected_messages(const std::string& label, const std::string& tail) const {
    std::multiset<std::string> messages;
    for (const std::string& line : expected_command_lines(tail)) messages.insert(label + "|" + line);
    return messages;
}
