#pragma once
// The host's progress dialog, which runs a job on a thread of its own.
#include <cstdint>

#include "pfc/string.h"
#include "sdk/abort_callback.h"
#include "sdk/service.h"

class threaded_process_status {
public:
    enum { progress_min = 0, progress_max = 5000 };
    virtual void set_progress(uint32_t position) = 0;
    virtual void set_progress_secondary(uint32_t position) = 0;
    virtual void set_item(const char* text, size_t length = pfc::infinite_size) = 0;
    virtual void set_title(const char* text, size_t length = pfc::infinite_size) = 0;

protected:
    threaded_process_status() = default;
    ~threaded_process_status() = default;
};

// A job. Slots after the service ones: start-up and completion on the main thread, run on
// the dialog's thread.
class threaded_process_callback : public service_base {
    FB2K_SERVICE_ENTRYPOINT(threaded_process_callback, {0xfa70a2b6, 0x7bce, 0x4737, {0x8a, 0x57, 0xac, 0x3e, 0xa6, 0x25, 0x61, 0xd9}})
    virtual void on_init(HWND dialog) = 0;
    virtual void run(threaded_process_status& status, abort_callback& abort) = 0;
    virtual void on_done(HWND dialog, bool was_aborted) = 0;
};

class threaded_process : public service_base {
    FB2K_SERVICE_ENTRYPOINT(threaded_process, {0xaf772ae2, 0x8509, 0x423c, {0xbc, 0x6e, 0x33, 0xf6, 0xa4, 0x21, 0x87, 0x20}})
    enum {
        flag_show_abort = 1,
        flag_show_progress_dual = 2,
        flag_show_progress = 4,
        flag_show_item = 8,
    };
    // Returns at once; the job runs on the dialog's thread and completes on the main thread.
    virtual bool run_modeless(const threaded_process_callback::ptr& job, uint32_t flags, HWND parent,
                              const char* title, size_t title_length = pfc::infinite_size) = 0;
};
