#pragma once
// Work queued for the host's main thread.
#include "sdk/service.h"

class main_thread_callback : public service_base {
    FB2K_SERVICE_ENTRYPOINT(main_thread_callback, {0x8c7d1e47, 0x348e, 0x4516, {0x88, 0x1b, 0xa0, 0x5f, 0xc3, 0xb9, 0x61, 0xb1}})
    virtual void callback_run() = 0;
};

class main_thread_callback_manager : public service_base {
    FB2K_SERVICE_ENTRYPOINT(main_thread_callback_manager, {0x1b9d55fd, 0x2de2, 0x4c6a, {0x92, 0x9d, 0x04, 0xd5, 0xe1, 0x2d, 0xbd, 0x06}})
    // The host keeps a reference until it has run the callback on its main thread.
    virtual void add_callback(const main_thread_callback::ptr& callback) = 0;
};
