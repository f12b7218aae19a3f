#pragma once
// The running host: its main loop and main window, its output, the track library, and the
// registry with every host service in it. One per process, made on the thread that becomes
// the main thread.
#include "event_output.h"
#include "main_loop.h"
#include "metadb_io_reloader.h"
#include "progress_dialog.h"
#include "service_registry.h"
#include "track_library.h"

class host_runtime {
public:
    explicit host_runtime(event_output::sink sink);
    ~host_runtime();
    host_runtime(const host_runtime&) = delete;
    host_runtime& operator=(const host_runtime&) = delete;

    service_registry& registry() { return m_registry; }
    main_loop& loop() { return m_loop; }
    event_output& output() { return m_output; }
    track_library& library() { return m_library; }
    progress_dialog& progress() { return *m_progress; }
    metadb_io_reloader& metadata_io() { return *m_metadata_io; }

    // Runs the message loop until no job runs and no main-thread task waits.
    void wait_idle() { m_loop.run_until_idle(); }

private:
    event_output m_output;
    main_loop m_loop;
    track_library m_library;
    service_registry m_registry;  // after what its services refer to, so that it goes first
    service_ptr_t<progress_dialog> m_progress;
    service_ptr_t<metadb_io_reloader> m_metadata_io;
};
