#include "progress_dialog.h"

#include <commctrl.h>

#include <string>
#include <thread>

#include "event_output.h"
#include "main_loop.h"
#include "pfc/string_convert.h"
#include "text_view.h"

namespace {
constexpr UINT message_refresh_texts = WM_APP + 1;
constexpr UINT message_aborting = WM_APP + 2;
constexpr int dialog_width = 240;  // dialog units
// The bars follow the job's positions on a timer, once a second: under Wine a redraw of a bar
// costs about a millisecond of the main thread and of Wine's server, which also starts the
// job's programs; a job that launches a program every few milliseconds would pay for them.
constexpr UINT_PTR bar_timer = 1;
constexpr UINT bar_refresh_ms = 1000;
}  // namespace

struct progress_dialog::job_run {
    // The job's way of reporting. It refers to the job_run without owning it, which holds because
    // the thread's closure keeps the job_run alive while the job runs.
    class status final : public threaded_process_status {
    public:
        explicit status(job_run& run) : m_run(run) {}
        void set_progress(uint32_t position) override { m_run.progress_moved(position); }
        // Secondary positions are neither recorded nor counted towards abort_after.
        void set_progress_secondary(uint32_t position) override { m_run.secondary_position = position; }
        void set_item(const char* text, size_t length) override {
            m_run.set_text(m_run.item, std::string(text_view(text, length)));
        }
        void set_title(const char* text, size_t length) override {
            m_run.set_text(m_run.title, std::string(text_view(text, length)));
        }

    private:
        job_run& m_run;
    };

    class abort_state final : public abort_callback {
    public:
        explicit abort_state(const std::atomic<bool>& aborting) : m_aborting(aborting) {}
        bool is_aborting() const override { return m_aborting; }

    private:
        const std::atomic<bool>& m_aborting;
    };

    job_run(const threaded_process_callback::ptr& job, uint32_t flags, HWND parent, std::string title, int abort_after)
        : job(job), flags(flags), parent(parent), abort_after(abort_after), title(std::move(title)) {}

    bool shows_abort() const { return (flags & flag_show_abort) != 0; }

    void press_abort() {
        if (aborting.exchange(true)) return;
        {
            std::lock_guard guard(lock);
            abort_pressed_after = moves;
        }
        if (dialog) PostMessageW(dialog, message_aborting, 0, 0);
    }

    void progress_moved(uint32_t position) {
        size_t moves_now;
        {
            std::lock_guard guard(lock);
#ifdef VELMARIN_TEST_SEAMS
            positions.push_back(position);
#endif
            moves_now = ++moves;
        }
        bar_position = position;
        if (shows_abort() && abort_after > 0 && moves_now == static_cast<size_t>(abort_after)) press_abort();
    }

    // Texts may change on any thread; the dialog picks them up on the main thread.
    void set_text(std::string& field, std::string text) {
        {
            std::lock_guard guard(lock);
            field = std::move(text);
        }
        if (dialog) PostMessageW(dialog, message_refresh_texts, 0, 0);
    }

    // Main thread; a bar whose position has not moved is not redrawn.
    void refresh_bars() {
        if (bar && shown_position != bar_position) SendMessageW(bar, PBM_SETPOS, shown_position = bar_position, 0);
        if (secondary_bar && shown_secondary_position != secondary_position)
            SendMessageW(secondary_bar, PBM_SETPOS, shown_secondary_position = secondary_position, 0);
    }

    void refresh_texts() {
        // Copies under the lock and sets the texts without it, so a job reporting a new text does
        // not wait for the window.
        std::string title_now, item_now;
        {
            std::lock_guard guard(lock);
            title_now = title;
            item_now = item;
        }
        SetWindowTextW(dialog, pfc::utf16_from_utf8(title_now).c_str());
        if (HWND item_label = GetDlgItem(dialog, id_item))
            SetWindowTextW(item_label, pfc::utf16_from_utf8(item_now).c_str());
    }

    threaded_process_callback::ptr job;
    const uint32_t flags;
    const HWND parent;
    const int abort_after;
    std::atomic<bool> aborting{false};
    std::atomic<uint32_t> bar_position{0};
    std::atomic<uint32_t> secondary_position{0};
    status status_handle{*this};
    abort_state abort_handle{aborting};
    // Set on the main thread before the job's thread starts, constant afterwards.
    HWND dialog = nullptr;
    HWND bar = nullptr;
    HWND secondary_bar = nullptr;
    std::thread thread;
    std::shared_ptr<job_run> kept_without_completion;  // see post_completion
    uint32_t shown_position = 0;  // what the bars show; main thread only
    uint32_t shown_secondary_position = 0;

    std::mutex lock;  // guards what follows
    std::string title;
    std::string item;
    size_t moves = 0;  // how many times the job set its progress
    std::optional<size_t> abort_pressed_after;
#ifdef VELMARIN_TEST_SEAMS
    std::vector<uint32_t> positions;  // each position set, for the tests
#endif
};

namespace {

// Windows expects a dialog template on a 4-byte boundary, followed by the menu, class and title
// entries. Zeros there mean no menu, the standard dialog class and an empty title. The controls
// are added later by lay_out_controls.
struct alignas(4) empty_dialog_template {
    DLGTEMPLATE header;
    WORD menu = 0;
    WORD window_class = 0;
    WORD title = 0;
};

HWND create_control(HWND dialog, const wchar_t* window_class, const wchar_t* text, DWORD style, int id, RECT units) {
    // Converts dialog units to pixels in place, on this function's own copy of the rectangle.
    MapDialogRect(dialog, &units);
    return CreateWindowExW(0, window_class, text, WS_CHILD | WS_VISIBLE | style, units.left, units.top,
                           units.right - units.left, units.bottom - units.top, dialog,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
}

HWND create_bar(HWND dialog, int id, int top) {
    HWND bar = create_control(dialog, PROGRESS_CLASSW, L"", 0, id, {7, top, dialog_width - 7, top + 10});
    if (bar)
        SendMessageW(bar, PBM_SETRANGE32, threaded_process_status::progress_min, threaded_process_status::progress_max);
    return bar;
}

void lay_out_controls(HWND dialog, progress_dialog::job_run& run);

INT_PTR handle_message(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    // Null for messages that arrive before WM_INITDIALOG has stored the pointer, hence the checks
    // of run below.
    auto* run = reinterpret_cast<progress_dialog::job_run*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG:
            SetWindowLongPtrW(dialog, DWLP_USER, lparam);
            run = reinterpret_cast<progress_dialog::job_run*>(lparam);
            // Stored during creation, because laying out the controls and refresh_texts already
            // need the handle.
            run->dialog = dialog;
            lay_out_controls(dialog, *run);
            run->refresh_texts();
            SetTimer(dialog, bar_timer, bar_refresh_ms, nullptr);
            return TRUE;
        case WM_TIMER:
            if (wparam == bar_timer && run) run->refresh_bars();
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wparam) == progress_dialog::id_abort && HIWORD(wparam) == BN_CLICKED && run &&
                run->shows_abort())
                run->press_abort();
            return TRUE;
        case WM_CLOSE:
            // A job that offers no abort ignores the close box altogether.
            if (run && run->shows_abort()) run->press_abort();
            return TRUE;  // the dialog goes when its job has completed
        case message_refresh_texts:
            if (run) run->refresh_texts();
            return TRUE;
        case message_aborting:
            if (HWND button = GetDlgItem(dialog, progress_dialog::id_abort)) EnableWindow(button, FALSE);
            return TRUE;
    }
    return FALSE;
}

// No failure may unwind through the dialog procedure: texts that cannot be had for want of
// memory are left as they were.
INT_PTR CALLBACK dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    try {
        return handle_message(dialog, message, wparam, lparam);
    } catch (...) {
        return TRUE;
    }
}

void lay_out_controls(HWND dialog, progress_dialog::job_run& run) {
    // The next free row in dialog units. With the item text, both bars and the button it goes 7,
    // 19, 33, 47, 65, for a client height of 68; with one bar alone it goes 7, 21, for a height of
    // 24.
    int top = 7;
    if (run.flags & threaded_process::flag_show_item) {
        create_control(dialog, L"STATIC", L"", SS_LEFTNOWORDWRAP | SS_NOPREFIX, progress_dialog::id_item,
                       {7, top, dialog_width - 7, top + 9});
        top += 12;
    }
    run.bar = create_bar(dialog, progress_dialog::id_progress, top);
    top += 14;
    if (run.flags & threaded_process::flag_show_progress_dual) {
        run.secondary_bar = create_bar(dialog, progress_dialog::id_progress_secondary, top);
        top += 14;
    }
    if (run.shows_abort()) {
        create_control(dialog, L"BUTTON", L"Abort", BS_PUSHBUTTON | WS_TABSTOP, progress_dialog::id_abort,
                       {dialog_width - 57, top, dialog_width - 7, top + 14});
        top += 18;
    }
    RECT size = {0, 0, dialog_width, top + 3};
    MapDialogRect(dialog, &size);
    RECT frame = size;
    AdjustWindowRectEx(&frame, GetWindowLongW(dialog, GWL_STYLE), FALSE, GetWindowLongW(dialog, GWL_EXSTYLE));
    SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND create_dialog(HWND parent, progress_dialog::job_run& run) {
    // The progress bar class must be registered before the first bar is created; the static makes
    // this happen once.
    static const bool controls_ready = [] {
        INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_PROGRESS_CLASS};
        return InitCommonControlsEx(&controls) != FALSE;
    }();
    (void)controls_ready;
    empty_dialog_template dialog_template = {};
    dialog_template.header.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME | DS_CENTER;
    dialog_template.header.cx = dialog_width;
    // A provisional height, replaced by lay_out_controls.
    dialog_template.header.cy = 40;
    return CreateDialogIndirectParamW(GetModuleHandleW(nullptr), &dialog_template.header, parent, dialog_proc,
                                      reinterpret_cast<LPARAM>(&run));
}

}  // namespace

bool progress_dialog::run_modeless(const threaded_process_callback::ptr& job, uint32_t flags, HWND parent,
                                   const char* title, size_t title_length) {
    if (job.is_empty()) return false;
    auto run = std::make_shared<job_run>(job, flags, parent, std::string(text_view(title, title_length)),
                                         m_abort_after.load());
    ++m_jobs_started;
    // Counted from here until complete or a given-up completion, so the loop cannot turn idle
    // while the job is starting or running.
    m_loop.begin_work();
    if (m_loop.is_main_thread()) {
        start(run);
    } else {
        m_loop.post([this, run] { start(run); });
    }
    return true;
}

// Main thread only, since the dialog belongs to the thread that creates it. If no dialog can be
// made, the job runs with a null window.
void progress_dialog::start(const std::shared_ptr<job_run>& run) {
    if (create_dialog(run->parent, *run)) m_loop.add_dialog(run->dialog);
    bool abort_now = run->abort_after == 0;
    try {
        // Reading the flag and joining the list under one lock leaves no gap for abort_every_job:
        // it either finds this job in the list or has set the flag before this look at it.
        std::lock_guard guard(m_lock);
        abort_now = abort_now || m_abort_every_job;
        m_running.push_back(run);
    } catch (const std::bad_alloc&) {
        // Short of memory the job still runs; only abort_every_job cannot reach it.
    }
    // Pressed before the job sees anything, so the recorded number of positions is 0.
    if (run->shows_abort() && abort_now) run->press_abort();
    m_failures.guarded("a job's start-up failed", [&] { run->job->on_init(run->dialog); });
    try {
        // The closure's shared pointer keeps the job_run alive for the thread. The completion it
        // queues cannot overtake this assignment, because it runs on the main thread, which is
        // still busy here.
        run->thread = std::thread([this, run] {
            m_failures.guarded("a job failed", [&] { run->job->run(run->status_handle, run->abort_handle); });
            post_completion(run);
        });
    } catch (const std::exception& error) {
        m_failures.failure(std::string("cannot start a job's thread: ") + error.what());
        // Without a thread the completion still has to run, to call on_done, remove the dialog and
        // give back the work count.
        post_completion(run);
    }
}

void progress_dialog::post_completion(const std::shared_ptr<job_run>& run) noexcept {
    // A shortage of memory may pass, so queueing the completion is tried again for a while
    // (Sleep(1) waits a clock tick, up to 16 ms on Windows). One that lasts is reported as
    // the host's failure, and the job is given up rather than waited for for ever: its
    // completion never runs, and it stays alive with its dialog, since its thread cannot be
    // joined from here.
    constexpr int attempts = 200;
    for (int attempt = 1;; ++attempt) {
        try {
            // Queued rather than called, because a thread cannot join itself and a window can be
            // destroyed only by the thread that created it.
            m_loop.post([this, run] { complete(run); });
            return;
        } catch (...) {
            // The 200 attempts have 199 waits between them: about 0.2 seconds at 1 ms each, about
            // 3.2 at 16 ms.
            if (attempt == attempts) break;
            Sleep(1);
        }
    }
    try {
        m_failures.failure("a job's completion cannot be queued: out of memory");
    } catch (...) {
        // nothing left to report it with
    }
    // A deliberate cycle: the job_run owns itself and is never destroyed. Destroying it with its
    // thread still joinable would terminate the process.
    run->kept_without_completion = run;
    m_loop.end_work();
    PostMessageW(m_loop.window(), WM_NULL, 0, 0);  // the loop looks again whether work is out
}

void progress_dialog::complete(const std::shared_ptr<job_run>& run) {
    if (run->thread.joinable()) run->thread.join();
    {
        std::lock_guard guard(m_lock);
        std::lock_guard run_guard(run->lock);
#ifdef VELMARIN_TEST_SEAMS
        m_last_positions = run->positions;
#endif
        m_last_abort_pressed_after = run->abort_pressed_after;
        std::erase(m_running, run);
    }
    m_failures.guarded("a job's completion failed", [&] { run->job->on_done(run->dialog, run->aborting); });
    if (run->dialog) {
        m_loop.remove_dialog(run->dialog);
        DestroyWindow(run->dialog);
    }
    run->job.release();
    m_loop.end_work();
}

std::optional<size_t> progress_dialog::abort_every_job() {
    std::lock_guard guard(m_lock);
    // Stays set, so jobs started later are aborted in start if they offer an abort.
    m_abort_every_job = true;
    std::optional<size_t> pressed_after;
    for (const auto& run : m_running) {
        if (!run->shows_abort()) continue;
        // Must come before the guard below, as press_abort takes the same lock, which is not
        // recursive.
        run->press_abort();
        std::lock_guard run_guard(run->lock);
        // The answer is for the earliest started of the running jobs that offer an abort, and
        // empty when there is none.
        if (!pressed_after) pressed_after = run->abort_pressed_after;
    }
    return pressed_after;
}

std::optional<size_t> progress_dialog::last_abort_pressed_after() {
    std::lock_guard guard(m_lock);
    return m_last_abort_pressed_after;
}

#ifdef VELMARIN_TEST_SEAMS
std::vector<uint32_t> progress_dialog::last_progress_positions() {
    std::lock_guard guard(m_lock);
    return m_last_positions;
}
#endif
