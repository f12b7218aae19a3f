/*
 * Sets up crash reporting first, then lets GoogleTest run the tests.
 */
#include <gtest/gtest.h>

#include "crash_report.h"

int main(int argc, char** argv) {
    report_crashes();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
