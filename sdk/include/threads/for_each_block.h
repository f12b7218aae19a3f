#pragma once
// Work split in numbered blocks and shared out to a few threads, the calling thread one of them:
// how the host's list operations (sorting keys, filtering) use every processor.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "threads/usable_processors.h"

inline size_t block_count_of(size_t items, size_t per_block) { return (items + per_block - 1) / per_block; }

// Threads that run one piece of work after another. Starting and ending a thread costs far more
// than waking one that waits (under Wine, where it was measured, about half a millisecond), so
// an operation of several steps starts its threads once.
class block_threads {
public:
    // Up to thread_count threads, the calling thread one of them; fewer when threads cannot start.
    // Any other failure (out of memory) stops the helpers already started and passes on.
    explicit block_threads(size_t thread_count);
    ~block_threads();
    block_threads(const block_threads&) = delete;
    block_threads& operator=(const block_threads&) = delete;

    // The calling thread included.
    size_t count() const { return m_helpers.size() + 1; }

    // Runs blocks 0 to block_count on these threads. Each thread calls make_worker(thread index)
    // once and the worker it answers for every block it takes. The first failure is rethrown.
    template <typename MakeWorker>
    void run(size_t block_count, MakeWorker make_worker) {
        std::atomic<size_t> next{0};
        std::atomic<bool> failed{false};
        std::mutex failure_lock;
        std::exception_ptr failure;
        run_on_every_thread([&](size_t thread_index) {
            try {
                auto work = make_worker(thread_index);
                for (size_t block; !failed && (block = next++) < block_count;) work(block);
            } catch (...) {
                std::lock_guard<std::mutex> guard(failure_lock);
                if (!failure) failure = std::current_exception();
                failed = true;
            }
        });
        if (failure) std::rethrow_exception(failure);
    }

private:
    // task must not throw.
    void run_on_every_thread(const std::function<void(size_t thread_index)>& task);
    void serve(size_t thread_index);
    void stop_helpers() noexcept;

    std::mutex m_lock;
    std::condition_variable m_task_ready, m_task_done;
    const std::function<void(size_t)>* m_task = nullptr;
    uint64_t m_generation = 0;
    size_t m_active = 0;  // helpers running the task
    bool m_stopping = false;
    std::vector<std::thread> m_helpers;
};

// One run on threads of its own.
template <typename MakeWorker>
void for_each_block(size_t block_count, size_t thread_count, MakeWorker make_worker) {
    block_threads threads(std::min(thread_count, block_count));
    threads.run(block_count, make_worker);
}
