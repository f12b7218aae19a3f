#include "metadb_io_reloader.h"

#include "event_output.h"
#include "main_loop.h"

void metadb_io_reloader::load_info_async(metadb_handle_list_cref items, t_load_info_type type, HWND parent,
                                         uint32_t op_flags, const metadb_io_callback_notify::ptr& notify) {
    metadb_reload_request request;
    for (const auto& track : items) request.locations.push_back(track.is_valid() ? track->get_path() : "");
    request.load_type = static_cast<unsigned>(type);
    request.op_flags = op_flags;
    request.parent_is_main_window = parent != nullptr && parent == m_loop.window();
    request.has_notify = notify.is_valid();
    m_output.reload(request.locations);
#ifdef VELMARIN_TEST_SEAMS
    {
        std::lock_guard guard(m_lock);
        m_requests.push_back(std::move(request));
    }
#endif
    ++m_pending;
    m_loop.post([this, tracks = metadb_handle_list_t(items), notify] {
        struct pending_done {
            std::atomic<int>& pending;
            ~pending_done() { --pending; }
        } done{m_pending};
        if (m_reload) m_output.guarded("reading the tracks' info failed", [&] { m_reload(tracks); });
        if (notify.is_valid()) notify->on_completion(load_completed);
    });
}

#ifdef VELMARIN_TEST_SEAMS
std::vector<metadb_reload_request> metadb_io_reloader::take_requests() {
    std::lock_guard guard(m_lock);
    return std::exchange(m_requests, {});
}
#endif
