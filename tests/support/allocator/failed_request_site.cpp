/*
 * Keeps the call stack and size of the latest failed memory request in static storage and prints
 * them when the program dies. The first failure installs a terminate handler and an
 * unhandled-exception filter; each later one overwrites the record. After printing, the one aborts
 * and the other passes the exception on to the filter that was there before.
 */
#include "failed_request_site.h"

#include <unwind.h>
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

constexpr int max_frames = 24;
void* frames[max_frames];
int frame_count = 0;
size_t failed_bytes = 0;
LPTOP_LEVEL_EXCEPTION_FILTER previous_filter = nullptr;  // the test program's crash report

_Unwind_Reason_Code note_frame(_Unwind_Context* context, void*) {
    // A full array ends the walk, so the 24 frames nearest the request are kept.
    if (frame_count >= max_frames) return _URC_END_OF_STACK;
    frames[frame_count++] = reinterpret_cast<void*>(_Unwind_GetIP(context));
    return _URC_NO_REASON;
}

[[noreturn]] void report_and_end() {
    report_failed_request("terminate");
    std::abort();
}

LONG WINAPI report_and_crash(EXCEPTION_POINTERS* exception) {
    char why[64];
    std::snprintf(why, sizeof why, "exception 0x%08lx",
                  static_cast<unsigned long>(exception->ExceptionRecord->ExceptionCode));
    report_failed_request(why);
    return previous_filter ? previous_filter(exception) : EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void note_failed_request(size_t bytes) noexcept {
    static std::atomic<bool> handlers_set{false};
    // exchange lets a single caller install the handlers; a second installation would make
    // previous_filter point at report_and_crash itself.
    if (!handlers_set.exchange(true)) {
        std::set_terminate(report_and_end);
        previous_filter = SetUnhandledExceptionFilter(report_and_crash);
    }
    failed_bytes = bytes;
    frame_count = 0;
    _Unwind_Backtrace(note_frame, nullptr);
}

void report_failed_request(const char* why) noexcept {
    std::fprintf(stderr, "(%s) the last request that got no memory asked for %lu bytes at:", why,
                 static_cast<unsigned long>(failed_bytes));
    const auto base = reinterpret_cast<uintptr_t>(GetModuleHandleW(nullptr));
    // Rebased to 0x400000: with the executable loaded at 0x7A0000, a frame at 0x7A1234 prints as
    // 0x401234.
    for (int i = 0; i < frame_count; ++i)
        std::fprintf(stderr, " 0x%lx",
                     static_cast<unsigned long>(reinterpret_cast<uintptr_t>(frames[i]) - base + 0x400000));
    std::fprintf(stderr, "\n");
    std::fflush(stderr);
}
