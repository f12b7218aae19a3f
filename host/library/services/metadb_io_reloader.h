#pragma once
// The host's metadata I/O: the base interface answers its extension through the interface
// query. A load request returns at once: it is shown as a "reload: " event line (and recorded
// in the tests' build of the host), then the main thread re-reads the tracks' fields and calls
// the notification, if given.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "sdk/metadb_io.h"

class event_output;
class main_loop;

struct metadb_reload_request {
    std::vector<std::string> locations;
    unsigned load_type = 0;
    uint32_t op_flags = 0;
    bool parent_is_main_window = false;
    bool has_notify = false;
};

class metadb_io_reloader : public metadb_io_v2 {
public:
    // The code that a notification receives for a finished load.
    static constexpr unsigned load_completed = 0;
    using reload_function = std::function<void(metadb_handle_list_cref)>;

    metadb_io_reloader(main_loop& loop, event_output& output, reload_function reload)
        : m_loop(loop), m_output(output), m_reload(std::move(reload)) {}

    bool is_busy() override { return m_pending > 0; }
    void load_info_async(metadb_handle_list_cref items, t_load_info_type type, HWND parent, uint32_t op_flags,
                         const metadb_io_callback_notify::ptr& notify) override;

#ifdef VELMARIN_TEST_SEAMS
    // In the tests' build of the host only: the requests made since the last call, in order.
    std::vector<metadb_reload_request> take_requests();
#endif

private:
    main_loop& m_loop;
    event_output& m_output;
    const reload_function m_reload;
    std::atomic<int> m_pending{0};
#ifdef VELMARIN_TEST_SEAMS
    std::mutex m_lock;
    std::vector<metadb_reload_request> m_requests;
#endif
};
