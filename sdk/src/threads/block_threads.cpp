#include <system_error>

#include "threads/for_each_block.h"

block_threads::block_threads(size_t thread_count) {
    // Room for every helper before the first starts: the list then never grows while one runs.
    if (thread_count > 1) m_helpers.reserve(thread_count - 1);
    try {
        for (size_t i = 1; i < thread_count; ++i) m_helpers.emplace_back(&block_threads::serve, this, i);
    } catch (const std::system_error&) {
        // fewer helpers: the calling thread does what they would have done
    } catch (...) {
        // No destructor runs for a constructor that throws, and a std::thread destroyed while
        // it runs ends the process: out of memory there would take the player down.
        stop_helpers();
        throw;
    }
}

block_threads::~block_threads() { stop_helpers(); }

void block_threads::stop_helpers() noexcept {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stopping = true;
    }
    m_task_ready.notify_all();
    for (std::thread& helper : m_helpers) helper.join();
}

// The caller waits only for the helpers that have begun the task: once its own share is done
// every block has been taken, and a helper that wakes later (on a busy machine, a time slice
// later) finds the task gone and waits for the next.
void block_threads::run_on_every_thread(const std::function<void(size_t)>& task) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_task = &task;
        ++m_generation;
    }
    m_task_ready.notify_all();
    task(0);
    std::unique_lock<std::mutex> guard(m_lock);
    m_task_done.wait(guard, [&] { return m_active == 0; });
    m_task = nullptr;
}

void block_threads::serve(size_t thread_index) {
    uint64_t seen = 0;
    for (;;) {
        const std::function<void(size_t)>* task;
        {
            std::unique_lock<std::mutex> guard(m_lock);
            m_task_ready.wait(guard, [&] { return m_stopping || m_generation != seen; });
            if (m_stopping) return;
            seen = m_generation;
            task = m_task;
            if (!task) continue;
            ++m_active;
        }
        (*task)(thread_index);
        bool last;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            last = --m_active == 0;
        }
        if (last) m_task_done.notify_one();
    }
}
