#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "threads/for_each_block.h"

namespace {

// One set of threads serves run after run: each run's blocks are done once each, by the time
// the run returns, whatever the number of blocks against the number of threads.
TEST(block_threads, every_run_does_each_of_its_blocks_once_before_it_returns) {
    block_threads threads(8);
    ASSERT_GE(threads.count(), 1u);
    for (size_t blocks : {0u, 1u, 3u, 8u, 9u, 1000u, 2u, 20000u}) {
        const auto done = std::make_unique<std::atomic<int>[]>(blocks + 1);
        std::atomic<size_t> workers{0};
        threads.run(blocks, [&](size_t thread_index) {
            EXPECT_LT(thread_index, threads.count());
            ++workers;
            return [&](size_t block) {
                // some blocks take a while, so that helpers are still at work when the caller's share ends
                if (block % 50 == 49) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                ++done[block];
            };
        });
        for (size_t b = 0; b < blocks; ++b) ASSERT_EQ(done[b].load(), 1) << "block " << b << " of " << blocks;
        EXPECT_LE(workers.load(), threads.count());
    }
}

TEST(block_threads, the_first_failure_reaches_the_caller_and_the_threads_serve_on) {
    block_threads threads(4);
    EXPECT_THROW(threads.run(100,
                             [](size_t) {
                                 return [](size_t block) {
                                     if (block == 37) throw std::runtime_error("block 37");
                                 };
                             }),
                 std::runtime_error);
    std::atomic<size_t> done{0};
    threads.run(100, [&](size_t) { return [&](size_t) { ++done; }; });
    EXPECT_EQ(done.load(), 100u);
    EXPECT_THROW(for_each_block(5, 3, [](size_t) -> std::function<void(size_t)> { throw std::logic_error("no"); }),
                 std::logic_error);
}

}  // namespace
