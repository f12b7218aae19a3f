// Main-thread callbacks: added from any thread, run on the main thread in order, released.
#include "sdk/main_thread_callback.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "host_runtime.h"
#include "test_host.h"

namespace {

// Callbacks append from whichever thread runs or releases them, hence the lock. The tests read the
// log without it, once the worker has been joined or the host is idle. A shared_ptr keeps it alive
// for callbacks that outlast a test's own copy.
struct callback_log {
    std::mutex lock;
    std::vector<int> order;
    std::vector<DWORD> threads;
    std::vector<int> destroyed;
};

class logging_callback : public main_thread_callback {
public:
    logging_callback(std::shared_ptr<callback_log> log, int id, bool fails = false)
        : m_log(std::move(log)), m_id(id), m_fails(fails) {}
    // Runs when the last reference goes, so destroyed records when the queue let go of a callback,
    // not when it ran.
    ~logging_callback() {
        std::lock_guard guard(m_log->lock);
        m_log->destroyed.push_back(m_id);
    }
    void callback_run() override {
        {
            // The run is logged before the throw below, so a failing callback still appears in
            // order; the block gives the lock back first.
            std::lock_guard guard(m_log->lock);
            m_log->order.push_back(m_id);
            m_log->threads.push_back(GetCurrentThreadId());
        }
        if (m_fails) throw pfc::exception("Service extension not found");
    }

private:
    std::shared_ptr<callback_log> m_log;
    int m_id;
    bool m_fails;
};

// A wrong count only marks the test as failed and goes on; with no manager at all, at(0) throws
// instead of reading past the end.
main_thread_callback_manager::ptr callback_manager() {
    auto managers = test_host::runtime().registry().all_of<main_thread_callback_manager>();
    EXPECT_EQ(managers.size(), 1u);
    return managers.at(0);
}

TEST(main_thread_callback_test, callbacks_from_other_threads_run_on_the_main_thread_in_order_and_are_released) {
    test_host::start();
    auto log = std::make_shared<callback_log>();
    auto manager = callback_manager();
    // The test keeps no reference of its own, so only the manager's hold decides when the id turns
    // up in destroyed.
    manager->add_callback(fb2k_service_new<logging_callback>(log, 1));
    std::thread worker([&] {
        for (int id = 2; id <= 4; ++id) manager->add_callback(fb2k_service_new<logging_callback>(log, id));
    });
    // Callback 1 was added before the worker started and 2 to 4 are all queued once it is joined,
    // so exactly one order is right: 1, 2, 3, 4.
    worker.join();
    EXPECT_TRUE(log->order.empty()) << "nothing runs before the main thread dispatches";
    EXPECT_TRUE(log->destroyed.empty()) << "the queue holds every callback";
    test_host::wait_idle();

    EXPECT_EQ(log->order, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(log->destroyed, (std::vector<int>{1, 2, 3, 4})) << "each released right after it ran";
    for (DWORD thread : log->threads) EXPECT_EQ(thread, GetCurrentThreadId());
}

TEST(main_thread_callback_test, a_failing_callback_is_reported_and_the_queue_goes_on) {
    test_host::start();
    // Drops failures left by earlier tests, so that the comparison at the end sees only this
    // test's own.
    test_host::take_failures();
    auto log = std::make_shared<callback_log>();
    auto manager = callback_manager();
    manager->add_callback(fb2k_service_new<logging_callback>(log, 1, true));
    manager->add_callback(fb2k_service_new<logging_callback>(log, 2));
    test_host::wait_idle();

    EXPECT_EQ(log->order, (std::vector<int>{1, 2}));
    EXPECT_EQ(log->destroyed, (std::vector<int>{1, 2}));
    EXPECT_EQ(test_host::take_failures(),
              std::vector<std::string>{"a main-thread task failed: Service extension not found"});
}

TEST(main_thread_callback_test, a_callback_added_while_callbacks_run_runs_before_the_host_is_idle) {
    test_host::start();
    auto log = std::make_shared<callback_log>();
    auto manager = callback_manager();

    // Logs nothing itself: its run only queues callback 7, so the log shows solely what was added
    // from inside a running callback.
    class chaining_callback : public main_thread_callback {
    public:
        chaining_callback(main_thread_callback_manager::ptr manager, std::shared_ptr<callback_log> log)
            : m_manager(std::move(manager)), m_log(std::move(log)) {}
        void callback_run() override { m_manager->add_callback(fb2k_service_new<logging_callback>(m_log, 7)); }

    private:
        main_thread_callback_manager::ptr m_manager;
        std::shared_ptr<callback_log> m_log;
    };
    manager->add_callback(fb2k_service_new<chaining_callback>(manager, log));
    // One wait has to cover both callbacks, since the second is not queued until the first runs.
    test_host::wait_idle();
    EXPECT_EQ(log->order, std::vector<int>{7});
}

}  // namespace
