#pragma once
// The host's main thread: its hidden main window, the message loop, and work handed to the
// main thread from any thread. The loop is idle when no work item is out (a running job) and
// no task waits; a command returns only then.
#include <windows.h>

#include <deque>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

class event_output;

class main_loop {
public:
    // On the thread that becomes the main thread.
    explicit main_loop(event_output& failures);
    ~main_loop();
    main_loop(const main_loop&) = delete;
    main_loop& operator=(const main_loop&) = delete;

    HWND window() const { return m_window; }
    bool is_main_thread() const { return GetCurrentThreadId() == m_thread; }

    // From any thread. Tasks run on the main thread in the order posted; each is destroyed
    // right after it ran. A task that throws is reported as a failure.
    void post(std::function<void()> task);

    // Work that keeps the loop busy while it is out; from any thread.
    void begin_work();
    void end_work();
    bool is_idle();

    // Main thread only: dispatches messages until the loop is idle.
    void run_until_idle();

    // Modeless dialogs that get their keyboard navigation from the loop.
    void add_dialog(HWND dialog);
    void remove_dialog(HWND dialog);

private:
    static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    void run_posted_tasks();
    void dispatch(MSG& message);

    event_output& m_failures;
    const DWORD m_thread;
    HWND m_window = nullptr;
    std::mutex m_lock;
    std::deque<std::function<void()>> m_tasks;
    bool m_wake_posted = false;
    size_t m_work_out = 0;
    std::vector<HWND> m_dialogs;
};
