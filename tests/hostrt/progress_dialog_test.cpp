// The progress dialog: where each step of a job runs, what the dialog shows, progress,
// abort, and that the host lets go of the job.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "host_runtime.h"
#include "test_host.h"

namespace {

// Shared between test and job so that it can still be read after the job is destroyed. The
// starting values mark what never happened: thread 0, a null dialog, a range of -1.
struct job_record {
    DWORD init_thread = 0, run_thread = 0, done_thread = 0;
    HWND init_dialog = nullptr, done_dialog = nullptr;
    bool was_aborted = false;
    bool done = false;
    bool destroyed = false;
    bool alive_at_done = false;
    std::wstring title;
    bool has_abort_button = false;
    int range_low = -1, range_high = -1;
};

using job_body = std::function<void(threaded_process_status&, abort_callback&)>;

class recording_job : public threaded_process_callback {
public:
    recording_job(std::shared_ptr<job_record> record, job_body body) : m_record(record), m_body(std::move(body)) {}
    ~recording_job() { m_record->destroyed = true; }

    void on_init(HWND dialog) override {
        m_record->init_thread = GetCurrentThreadId();
        m_record->init_dialog = dialog;
        wchar_t title[100] = {};
        GetWindowTextW(dialog, title, 100);
        m_record->title = title;
        // GetDlgItem gives null for a control that the dialog does not have, which is how a
        // missing abort button shows.
        m_record->has_abort_button = GetDlgItem(dialog, progress_dialog::id_abort) != nullptr;
        PBRANGE range = {};
        // PBM_GETRANGE fills both limits of the structure; FALSE only selects which limit is also
        // returned, and that is ignored here.
        SendDlgItemMessageW(dialog, progress_dialog::id_progress, PBM_GETRANGE, FALSE,
                            reinterpret_cast<LPARAM>(&range));
        m_record->range_low = range.iLow;
        m_record->range_high = range.iHigh;
    }
    void run(threaded_process_status& status, abort_callback& abort) override {
        m_record->run_thread = GetCurrentThreadId();
        // A job started without a body does nothing; calling an empty std::function would throw
        // and turn it into a failing job.
        if (m_body) m_body(status, abort);
    }
    void on_done(HWND dialog, bool was_aborted) override {
        m_record->done_thread = GetCurrentThreadId();
        m_record->done_dialog = dialog;
        m_record->was_aborted = was_aborted;
        // Captured now because the destructor sets destroyed later; the test reads both flags
        // after the job is gone.
        m_record->alive_at_done = !m_record->destroyed;
        m_record->done = true;
    }

private:
    std::shared_ptr<job_record> m_record;
    job_body m_body;
};

// Starts a job the way a component does and lets go of it at once.
std::shared_ptr<job_record> start_job(uint32_t flags, job_body body = nullptr, const char* title = "Velmarin test") {
    auto record = std::make_shared<job_record>();
    auto progress = test_host::runtime().registry().all_of<threaded_process>();
    EXPECT_EQ(progress.size(), 1u);
    // The job is created in the call and no reference stays here, so its destructor shows when the
    // host released it.
    progress.at(0)->run_modeless(fb2k_service_new<recording_job>(record, std::move(body)), flags,
                                 test_host::main_window(), title, pfc::infinite_size);
    return record;
}

// Moves the progress until the run is aborted, at most steps times.
job_body step_until_aborted(uint32_t steps) {
    // The step count is captured by value, because the body runs on the job's thread after this
    // function has returned.
    return [steps](threaded_process_status& status, abort_callback& abort) {
        // Abort is checked before each position: with 5 steps and an abort after the second move,
        // 1 and 2 are set and 3 is not.
        for (uint32_t i = 1; i <= steps && !abort.is_aborting(); ++i) status.set_progress(i);
    };
}

class progress_dialog_test : public testing::Test {
protected:
    void SetUp() override {
        test_host::start();
        // -1 means that abort is never pressed. The setting outlives a test, so it is also put
        // back in TearDown.
        test_host::set_abort_after(-1);
        test_host::take_failures();
    }
    void TearDown() override { test_host::set_abort_after(-1); }
};

TEST_F(progress_dialog_test, runs_the_job_on_its_own_thread_and_completes_on_the_main_thread) {
    const DWORD main_thread = GetCurrentThreadId();
    auto record = start_job(threaded_process::flag_show_abort | threaded_process::flag_show_progress);
    // Read without waiting first: on_init has to have run inside start_job.
    EXPECT_EQ(record->init_thread, main_thread) << "start-up runs before run_modeless returns";
    test_host::wait_idle();

    ASSERT_TRUE(record->done);
    // 0 is the record's starting value, so this shows that run was reached at all before its
    // thread is compared.
    EXPECT_NE(record->run_thread, 0u);
    EXPECT_NE(record->run_thread, main_thread);
    EXPECT_EQ(record->done_thread, main_thread);
    EXPECT_FALSE(record->was_aborted);
    ASSERT_NE(record->init_dialog, nullptr);
    EXPECT_EQ(record->done_dialog, record->init_dialog);
    EXPECT_FALSE(IsWindow(record->done_dialog)) << "the dialog goes with its job";
    EXPECT_TRUE(test_host::take_failures().empty());
}

TEST_F(progress_dialog_test, dialog_shows_title_progress_range_and_abort_button_when_asked) {
    struct case_t {
        uint32_t flags;
        bool abort_button;
    };
    // Bit 1 brings the abort button, so flags 5 and 1 have it and 4 does not. The range is
    // expected to be 0 to 5000 for all three.
    for (const case_t c : {case_t{5, true}, case_t{4, false}, case_t{1, true}}) {
        // The title goes in as UTF-8, two bytes for each accented letter, and must come out of the
        // window as the same UTF-16 text.
        auto record = start_job(c.flags, nullptr, "Velmarin \xC3\xA9t\xC3\xA9");
        test_host::wait_idle();
        EXPECT_EQ(record->title, L"Velmarin \u00e9t\u00e9") << c.flags;
        EXPECT_EQ(record->has_abort_button, c.abort_button) << c.flags;
        EXPECT_EQ(record->range_low, 0) << c.flags;
        EXPECT_EQ(record->range_high, 5000) << c.flags;
    }
}

TEST_F(progress_dialog_test, records_every_position_set_from_any_thread) {
    auto record = start_job(5, [](threaded_process_status& status, abort_callback&) {
        status.set_progress(1666);
        std::thread worker([&] { status.set_progress(3333); });
        // Joining before the next move fixes the order of the three positions and keeps the worker
        // from using status after the body ends.
        worker.join();
        status.set_progress(5000);
    });
    test_host::wait_idle();
    EXPECT_EQ(test_host::last_progress_positions(), (std::vector<uint32_t>{1666, 3333, 5000}));
}

TEST_F(progress_dialog_test, abort_policy_presses_abort_after_the_given_number_of_moves) {
    struct case_t {
        int abort_after;
        uint32_t flags;
        std::vector<uint32_t> positions;
        bool aborted;
    };
    const case_t cases[] = {
        {2, 5, {1, 2}, true},
        {0, 5, {}, true},                 // before the job runs
        {-1, 5, {1, 2, 3, 4, 5}, false},  // never
        {2, 4, {1, 2, 3, 4, 5}, false},   // no abort button to press
    };
    for (const case_t& c : cases) {
        // Set before the job starts, since an abort after 0 moves has to be in force before the
        // body's first step.
        test_host::set_abort_after(c.abort_after);
        auto record = start_job(c.flags, step_until_aborted(5));
        test_host::wait_idle();
        EXPECT_EQ(test_host::last_progress_positions(), c.positions) << c.abort_after << " " << c.flags;
        EXPECT_EQ(record->was_aborted, c.aborted) << c.abort_after << " " << c.flags;
    }
}

TEST_F(progress_dialog_test, clicking_the_abort_button_aborts_the_job) {
    // Written on the job's thread and read by the test; the lambda holds it by reference, so the
    // job must be over before this scope ends.
    std::atomic<bool> saw_abort{false};
    auto record = start_job(5, [&](threaded_process_status&, abort_callback& abort) {
        while (!abort.is_aborting()) Sleep(1);
        saw_abort = true;
    });
    ASSERT_NE(record->init_dialog, nullptr);
    // BM_CLICK makes the button act as if the user had pressed it. The job loops until it sees the
    // abort, so it is still running at this point.
    SendDlgItemMessageW(record->init_dialog, progress_dialog::id_abort, BM_CLICK, 0, 0);
    test_host::wait_idle();
    EXPECT_TRUE(saw_abort);
    EXPECT_TRUE(record->was_aborted);
}

TEST_F(progress_dialog_test, host_releases_the_job_after_its_completion) {
    auto record = start_job(5, step_until_aborted(3));
    // Holds even if the three steps are already over: completion runs on the main thread, which
    // has not dispatched anything since the start.
    EXPECT_FALSE(record->destroyed) << "the dialog holds the job while it runs";
    test_host::wait_idle();
    EXPECT_TRUE(record->alive_at_done);
    EXPECT_TRUE(record->destroyed);
}

TEST_F(progress_dialog_test, a_failing_job_is_reported_and_still_completed) {
    // The exception leaves run on the job's thread. The host turns it into a failure text, and
    // on_done and the release still follow.
    auto record = start_job(5, [](threaded_process_status&, abort_callback&) { throw exception_io("disk gone"); });
    test_host::wait_idle();
    EXPECT_TRUE(record->done);
    EXPECT_TRUE(record->destroyed);
    EXPECT_EQ(test_host::take_failures(), std::vector<std::string>{"a job failed: disk gone"});
}

}  // namespace
