/*
 * Runs an operation once per request for memory it makes, refusing a later one each time, and
 * sorts how each pass ended. The refusal is armed around operation alone; prepare and check run
 * outside it. The loop stops at the first pass without a refusal, at a fatal test failure, or at
 * the limit.
 */
#include "each_allocation_failing.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <new>
#include <thread>

#include "allocation_failure.h"

failing_campaign fail_each_allocation_in_turn(const std::function<void()>& prepare,
                                              const std::function<void()>& operation,
                                              const std::function<void(const failing_pass&)>& check, uint64_t limit) {
    failing_campaign campaign;
    // VELMARIN_OOM_TRACE=1 names every pass on the error output, to find one that hangs.
    const bool trace = GetEnvironmentVariableA("VELMARIN_OOM_TRACE", nullptr, 0) != 0;
    static std::atomic<uint64_t> passes{0};
    if (trace) {
        // A static initialiser, so one detached thread serves the whole program. Every ten seconds
        // it compares the pass counter with its last value; no change means a pass may hang, and
        // the refusal's stack is printed.
        static const bool watching = [] {
            std::thread([] {
                for (uint64_t seen = ~uint64_t{0};; Sleep(10000)) {
                    if (passes.load() == seen) allocation_failure::report_where_refused();
                    seen = passes.load();
                }
            }).detach();
            return true;
        }();
        (void)watching;
    }
    for (uint64_t nth = 1; nth <= limit; ++nth) {
        if (trace) std::fprintf(stderr, "refusing request %llu\n", static_cast<unsigned long long>(nth));
        ++passes;
        prepare();
        failing_pass pass;
        pass.nth = nth;
        {
            allocation_failure failure(nth);
            try {
                operation();
            } catch (const std::bad_alloc&) {
                pass.end = ending::out_of_memory;
            } catch (const std::exception& other) {
                pass.end = ending::other_failure;
                // Disarmed before the text is copied, since that copy may ask for memory and be
                // refused inside the handler.
                failure.disarm();
                pass.what = other.what();
            } catch (...) {
                pass.end = ending::other_failure;
                failure.disarm();
                pass.what = "a failure of no standard type";
            }
            failure.disarm();
            pass.hit = failure.hit();
        }
        SCOPED_TRACE(testing::Message() << "request " << nth << " refused");
        check(pass);
        // An operation with 3 requests takes 4 passes: the fourth is checked too but not counted,
        // so refused is 3.
        if (!pass.hit) return campaign;
        ++campaign.refused;
        if (pass.end == ending::out_of_memory) ++campaign.out_of_memory;
        if (testing::Test::HasFatalFailure()) return campaign;
    }
    ADD_FAILURE() << "the operation still asked for memory after " << limit << " refusals";
    return campaign;
}

bool passes_to_the_host(const std::string& failure) {
    for (const char* allowed :
         {"a job's completion failed: std::bad_alloc", "a main-thread task failed: std::bad_alloc",
          "cannot start a job's thread: std::bad_alloc", "reading the tracks' info failed: std::bad_alloc"})
        if (failure == allowed) return true;
    return false;
}
