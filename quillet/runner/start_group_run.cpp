#include "runner/start_group_run.h"

#include "component/display_name.h"
#include "config/cfg_service_list.h"
#include "runner/host_program_folder.h"
#include "runner/threaded_process_callback_quillet.h"
#include "runner/track_groups.h"
#include "sdk/core_api.h"
#include "sdk/popup_message.h"

void start_group_run(uint32_t service_index, metadb_handle_list_cref selection) {
    if (selection.get_count() == 0) {
        popup_message::g_show("No input items.\n", display_name, popup_message::icon_information);
        return;
    }
    metadb_handle_list_t tracks = selection;
    tracks.remove_duplicates();

    if (service_index >= cfg_service_properties_list.get_count()) return;
    const service_properties& service = cfg_service_properties_list.get_item(service_index);

    const std::optional<std::vector<metadb_handle_list_t>> groups = track_groups(service, tracks);
    if (!groups) {
        popup_message::g_show("Titleformat compile error!\n", display_name, popup_message::icon_information);
        return;
    }
    const service_ptr_t<threaded_process_callback_quillet> job =
        fb2k_service_new<threaded_process_callback_quillet>(service);
    for (const metadb_handle_list_t& group : *groups) job->add_group(group);

    enter_host_program_folder();
    standard_api_create_t<threaded_process>()->run_modeless(
        job, threaded_process::flag_show_abort | threaded_process::flag_show_progress, core_api::get_main_window(),
        display_name);
}
