#pragma once
// Work split in numbered blocks and shared out to a few threads, the calling thread one of them:
// how the host's list operations (sorting keys, filtering) use every processor.
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

// The processors this process may run on, at least 1.
size_t usable_processor_count();

inline size_t block_count_of(size_t items, size_t per_block) { return (items + per_block - 1) / per_block; }

// Runs blocks 0 to block_count on up to thread_count threads, the calling thread one of them.
// Each thread calls make_worker(thread index) once and the worker it answers for every block it
// takes. The first failure is rethrown.
template <typename MakeWorker>
void for_each_block(size_t block_count, size_t thread_count, MakeWorker make_worker) {
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex failure_lock;
    std::exception_ptr failure;
    auto take_blocks = [&](size_t thread_index) {
        try {
            auto work = make_worker(thread_index);
            for (size_t block; !failed && (block = next++) < block_count;) work(block);
        } catch (...) {
            std::lock_guard<std::mutex> guard(failure_lock);
            if (!failure) failure = std::current_exception();
            failed = true;
        }
    };
    {
        std::vector<std::jthread> helpers;
        try {
            for (size_t i = 1; i < thread_count && i < block_count; ++i) helpers.emplace_back(take_blocks, i);
        } catch (const std::system_error&) {
            // fewer helpers: the calling thread does what they would have done
        }
        take_blocks(0);
    }
    if (failure) std::rethrow_exception(failure);
}
