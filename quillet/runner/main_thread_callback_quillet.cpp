/*
 * Walks the run's groups on the host's callback and starts a background info load for each,
 * without asking to be notified of its completion.
 */
#include "runner/main_thread_callback_quillet.h"

#include <utility>

#include "sdk/core_api.h"
#include "sdk/metadb_io.h"

main_thread_callback_quillet::main_thread_callback_quillet(group_list_ptr groups) : m_groups(std::move(groups)) {}

void main_thread_callback_quillet::callback_run() {
    const auto io = standard_api_create_extension_t<metadb_io_v2>();
    for (const metadb_handle_list_t& group : *m_groups) {
        const metadb_handle_list_t tracks = group;
        // The force flag has files read again even if their info is already loaded.
        io->load_info_async(tracks, metadb_io::load_info_force, core_api::get_main_window(),
                            metadb_io_v2::op_flag_background, nullptr);
    }
}
