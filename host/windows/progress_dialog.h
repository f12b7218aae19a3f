#pragma once
// The host's progress dialog: a modeless dialog on the main thread (title, progress bar from
// 0 to 5000, an abort button when asked for) while the job runs on a thread of its own. The
// job's start-up and completion run on the main thread; the dialog keeps a reference to the
// job until the completion has returned.
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "sdk/threaded_process.h"

class event_output;
class main_loop;

class progress_dialog : public threaded_process {
public:
    progress_dialog(main_loop& loop, event_output& failures) : m_loop(loop), m_failures(failures) {}

    bool run_modeless(const threaded_process_callback::ptr& job, uint32_t flags, HWND parent, const char* title,
                      size_t title_length) override;

    // The dialog presses its abort button once the job has set its progress this many times
    // (0: before the job runs; negative: never). Applies to jobs started afterwards, and only
    // to dialogs that show an abort button.
    void set_abort_after(int progress_steps) { m_abort_after = progress_steps; }
    // Presses the abort button of every dialog that shows one, now and for the jobs started
    // afterwards; from any thread. Answers, for a job under way, how many times it had set its
    // progress when its Abort was pressed.
    std::optional<size_t> abort_every_job();
    // How many times the last finished job had set its progress when its Abort was pressed.
    std::optional<size_t> last_abort_pressed_after();
    // How many jobs were started: run tells an interrupt that came after its job ended from
    // one that came before the job began.
    size_t jobs_started() const { return m_jobs_started; }
#ifdef VELMARIN_TEST_SEAMS
    // In the tests' build of the host only: every position that the last finished job set, in
    // order.
    std::vector<uint32_t> last_progress_positions();
#endif

    // Control identifiers inside the dialog, for whoever drives it with window messages.
    enum control_id { id_abort = IDCANCEL, id_progress = 100, id_progress_secondary = 101, id_item = 102 };

    struct job_run;  // one job under its dialog

private:
    void start(const std::shared_ptr<job_run>& run);
    void complete(const std::shared_ptr<job_run>& run);
    void post_completion(const std::shared_ptr<job_run>& run) noexcept;

    main_loop& m_loop;
    event_output& m_failures;
    std::atomic<int> m_abort_after{-1};
    std::mutex m_lock;  // guards what follows
    bool m_abort_every_job = false;
    std::vector<std::shared_ptr<job_run>> m_running;  // from start to completion
    std::optional<size_t> m_last_abort_pressed_after;
    std::atomic<size_t> m_jobs_started{0};
#ifdef VELMARIN_TEST_SEAMS
    std::vector<uint32_t> m_last_positions;
#endif
};
