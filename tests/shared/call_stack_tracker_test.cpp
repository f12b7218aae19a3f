// Step names for crash reports, innermost first, one stack per thread.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "shared.h"

TEST(call_stack_tracker, names_the_innermost_step_until_it_ends) {
    EXPECT_EQ(uCallStackTracker::current(), nullptr);
    {
        // Steps nest as scopes do: the end of inner must bring back "outer step", and the end of
        // outer must bring back null.
        uCallStackTracker outer("outer step");
        EXPECT_STREQ(uCallStackTracker::current(), "outer step");
        {
            uCallStackTracker inner("filesystem::g_get_display_path");
            EXPECT_STREQ(uCallStackTracker::current(), "filesystem::g_get_display_path");
        }
        EXPECT_STREQ(uCallStackTracker::current(), "outer step");
    }
    EXPECT_EQ(uCallStackTracker::current(), nullptr);
}

TEST(call_stack_tracker, each_thread_has_its_own_steps) {
    uCallStackTracker mine("main thread step");
    std::string seen_on_other = "not run";
    // The main thread's step stays alive while the worker runs, so a stack shared by the threads
    // would show up in before.
    std::thread other([&] {
        const char* before = uCallStackTracker::current();
        uCallStackTracker theirs("worker step");
        // A null must be replaced first, as std::string cannot be made from one.
        seen_on_other = std::string(before ? before : "(none)") + " then " + uCallStackTracker::current();
    });
    // seen_on_other is read only after the join, so the threads do not race for it.
    other.join();
    EXPECT_EQ(seen_on_other, "(none) then worker step");
    EXPECT_STREQ(uCallStackTracker::current(), "main thread step");
}
