/*
 * Wires the host together: the constructor publishes the registry as the global API object, then
 * creates the services on top of the loop and output and registers them.
 */
#include "host_runtime.h"

#include "console_printer.h"
#include "data_services.h"
#include "main_thread_callback_queue.h"
#include "popup_printer.h"

host_runtime::host_runtime(event_output::sink sink) : m_output(sink), m_loop(m_output) {
    m_registry.set_main_window(m_loop.window());
    // Set before the services are made, so that their constructors can already reach the registry
    // through the global pointer.
    g_foobar2000_api = &m_registry;
    m_progress = fb2k_service_new<progress_dialog>(m_loop, m_output);
    m_metadata_io = fb2k_service_new<metadb_io_reloader>(
        m_loop, m_output, [this](metadb_handle_list_cref tracks) { m_library.reload(tracks); });
    m_registry.add(m_progress.get_ptr());
    m_registry.add(m_metadata_io.get_ptr());
    m_registry.add(fb2k_service_new<main_thread_callback_queue>(m_loop).get_ptr());
    m_registry.add(fb2k_service_new<console_printer>(m_output).get_ptr());
    m_registry.add(fb2k_service_new<popup_printer>(m_output).get_ptr());
    register_data_services(m_registry);
}

host_runtime::~host_runtime() {
    // A pointer that has since been set to another registry is left alone.
    if (g_foobar2000_api == &m_registry) g_foobar2000_api = nullptr;
}
