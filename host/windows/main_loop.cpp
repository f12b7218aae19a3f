#include "main_loop.h"

#include <stdexcept>

#include "event_output.h"

namespace {
constexpr wchar_t window_class_name[] = L"velmarin_host_main";
constexpr UINT message_run_tasks = WM_APP + 1;

void register_window_class(WNDPROC proc) {
    WNDCLASSEXW window_class = {};
    window_class.cbSize = sizeof(window_class);
    window_class.lpfnWndProc = proc;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = window_class_name;
    // Registering twice (a second loop in one process) fails harmlessly.
    RegisterClassExW(&window_class);
}
}  // namespace

main_loop::main_loop(event_output& failures) : m_failures(failures), m_thread(GetCurrentThreadId()) {
    register_window_class(&main_loop::window_proc);
    m_window = CreateWindowExW(0, window_class_name, L"Velmarin host", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                               CW_USEDEFAULT, 400, 300, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!m_window) throw std::runtime_error("cannot create the main window");
}

main_loop::~main_loop() {
    if (m_window) DestroyWindow(m_window);
}

LRESULT CALLBACK main_loop::window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<main_loop*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self && message == message_run_tasks) {
        self->run_posted_tasks();
        return 0;
    }
    if (message == WM_CLOSE) return 0;  // the host ends when its command is done, not on a close
    return DefWindowProcW(window, message, wparam, lparam);
}

void main_loop::post(std::function<void()> task) {
    bool wake;
    {
        std::lock_guard guard(m_lock);
        m_tasks.push_back(std::move(task));
        wake = !std::exchange(m_wake_posted, true);
    }
    // One wake-up message for any number of tasks: the message queue has a limit.
    if (wake) PostMessageW(m_window, message_run_tasks, 0, 0);
}

void main_loop::run_posted_tasks() {
    {
        std::lock_guard guard(m_lock);
        m_wake_posted = false;
    }
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard guard(m_lock);
            if (m_tasks.empty()) return;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        // No failure may unwind through the window procedure.
        m_failures.guarded("a main-thread task failed", task);
        task = nullptr;
    }
}

void main_loop::begin_work() {
    std::lock_guard guard(m_lock);
    ++m_work_out;
}

void main_loop::end_work() {
    std::lock_guard guard(m_lock);
    --m_work_out;
}

bool main_loop::is_idle() {
    std::lock_guard guard(m_lock);
    return m_work_out == 0 && m_tasks.empty();
}

void main_loop::run_until_idle() {
    // Another thread would wait for messages that only the main thread receives.
    if (!is_main_thread()) throw std::logic_error("the host's loop runs on its main thread only");
    while (!is_idle()) {
        MSG message;
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == -1) throw std::runtime_error("the message loop failed");
        if (got == 0) {
            PostQuitMessage(static_cast<int>(message.wParam));  // leave the quit for an outer loop
            return;
        }
        dispatch(message);
    }
}

void main_loop::dispatch(MSG& message) {
    // By index, not over a copy: a dispatched message may close a dialog, and a copy could fail
    // for want of memory after the message was taken from the queue, losing it.
    for (size_t i = 0; i < m_dialogs.size(); ++i)
        if (IsDialogMessageW(m_dialogs[i], &message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

void main_loop::add_dialog(HWND dialog) { m_dialogs.push_back(dialog); }

void main_loop::remove_dialog(HWND dialog) { std::erase(m_dialogs, dialog); }
