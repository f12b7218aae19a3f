// Run-time signals arrive as the component's structured exception, in a fresh process whose
// static initialisation routed them.
#include <gtest/gtest.h>
#include <windows.h>

#include <csignal>
#include <cstdlib>

namespace {

constexpr DWORD signal_exception_code = 0x6F8E1DC8;
constexpr int exit_base = 100;

// Ends the process with exit_base + the signal number when the exception is the expected one.
LONG CALLBACK exit_with_signal_number(EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD& record = *info->ExceptionRecord;
    if (record.ExceptionCode == signal_exception_code && (record.ExceptionFlags & EXCEPTION_NONCONTINUABLE) &&
        record.NumberParameters == 1)
        ExitProcess(exit_base + static_cast<UINT>(record.ExceptionInformation[0]));
    ExitProcess(1);
}

void raise_watched(int signal_number) {
    AddVectoredExceptionHandler(1, exit_with_signal_number);
    std::raise(signal_number);
}

void abort_watched() {
    AddVectoredExceptionHandler(1, exit_with_signal_number);
    std::abort();
}

}  // namespace

TEST(signal_routing, signals_raise_the_structured_exception_with_their_number) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int signal_number : {SIGINT, SIGTERM, SIGBREAK, SIGABRT})
        EXPECT_EXIT(raise_watched(signal_number), testing::ExitedWithCode(exit_base + signal_number), "")
            << signal_number;
}

TEST(signal_routing, abort_goes_the_same_way) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(abort_watched(), testing::ExitedWithCode(exit_base + SIGABRT), "");
}
