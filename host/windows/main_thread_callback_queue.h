#pragma once
// The host's queue of main-thread callbacks: safe to fill from any thread; the callbacks run
// on the main thread in the order added, and the host lets go of each right after running it.
#include "sdk/main_thread_callback.h"

class main_loop;

class main_thread_callback_queue : public main_thread_callback_manager {
public:
    explicit main_thread_callback_queue(main_loop& loop) : m_loop(loop) {}
    void add_callback(const main_thread_callback::ptr& callback) override;

private:
    main_loop& m_loop;
};
