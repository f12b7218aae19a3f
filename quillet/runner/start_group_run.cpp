#include "runner/start_group_run.h"

#include <memory>

#include "component/display_name.h"
#include "config/cfg_service_list.h"
#include "runner/host_program_folder.h"
#include "runner/threaded_process_callback_quillet.h"
#include "sdk/core_api.h"
#include "sdk/popup_message.h"
#include "sdk/search_filter.h"
#include "shared.h"

namespace {

constexpr const char* path_sort_suffix = "|%path_sort%";

// One flag per track of the sorted list, or nothing when every track passes.
std::unique_ptr<bool[]> apply_filter(const pfc::string8& filter, metadb_handle_list_cref tracks) {
    if (filter.is_empty()) return nullptr;
    try {
        const search_filter::ptr query = standard_api_create_t<search_filter_manager>()->create(filter);
        auto matches = std::make_unique<bool[]>(tracks.get_count());
        query->test_multi(tracks, matches.get());
        return matches;
    } catch (...) {
        print_console_line("Failed to apply filter!");
        return nullptr;
    }
}

// Consecutive tracks whose grouping values are equal ignoring case form one group; tracks
// that the filter rejects still close the group before them.
void add_groups(threaded_process_callback_quillet& job, metadb_handle_list_cref tracks,
                const titleformat_object::ptr& grouping, const bool* matches) {
    pfc::string8 value, previous;
    metadb_handle_list_t group;
    for (size_t i = 0; i < tracks.get_count(); ++i) {
        if (!tracks[i]->format_title(nullptr, value, grouping, nullptr)) continue;
        // Equal bytes are equal ignoring case too: the tracks of one group mostly get the same value.
        if (value != previous && stricmp_utf8(value, previous) != 0) {
            if (!group.is_empty()) job.add_group(group);
            group.remove_all();
            previous = value;
        }
        if (!matches || matches[i]) group.add_item(tracks[i]);
    }
    if (!group.is_empty()) job.add_group(group);
}

}  // namespace

void start_group_run(uint32_t service_index, metadb_handle_list_cref selection) {
    if (selection.get_count() == 0) {
        popup_message::g_show("No input items.\n", display_name, popup_message::icon_information);
        return;
    }
    metadb_handle_list_t tracks = selection;
    tracks.remove_duplicates();

    if (service_index >= cfg_service_properties_list.get_count()) return;
    const service_properties& service = cfg_service_properties_list.get_item(service_index);

    const auto compiler = standard_api_create_t<titleformat_compiler>();
    titleformat_object::ptr script;
    pfc::string8 sort_pattern = service.grouping_pattern;
    sort_pattern += path_sort_suffix;
    if (!compiler->compile(script, sort_pattern)) {
        popup_message::g_show("Titleformat compile error!\n", display_name, popup_message::icon_information);
        return;
    }
    tracks.sort_by_format(script, nullptr);
    if (!compiler->compile(script, service.grouping_pattern)) {
        popup_message::g_show("Titleformat compile error!\n", display_name, popup_message::icon_information);
        return;
    }
    const std::unique_ptr<bool[]> matches = apply_filter(service.filter, tracks);

    const service_ptr_t<threaded_process_callback_quillet> job =
        fb2k_service_new<threaded_process_callback_quillet>(service);
    add_groups(*job, tracks, script, matches.get());

    enter_host_program_folder();
    standard_api_create_t<threaded_process>()->run_modeless(
        job, threaded_process::flag_show_abort | threaded_process::flag_show_progress, core_api::get_main_window(),
        display_name);
}
