/*
 * Refuses one chosen request for memory and remembers where it came from. Constructing
 * allocation_failure resets the counts and arms the switch; allocation_failure_due then numbers
 * each request and answers true for the chosen one. The state is global, so requests from
 * different threads share one count and only one object may be in use at a time. The stack noted
 * at the refusal is printed by the handlers if the program dies.
 */
#include "allocation_failure.h"

#include <unwind.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "replaced_allocator.h"

namespace {

std::atomic<bool> armed{false};
std::atomic<uint64_t> counted{0};
std::atomic<uint64_t> failing{0};
std::atomic<bool> refused{false};

// Where the refused request came from, for a failure that ends the program: the frames'
// addresses within this executable, for addr2line.
void* refused_at[24];
USHORT refused_frames = 0;

// Writes to a fixed array, as it runs inside a request for memory and must not make another.
_Unwind_Reason_Code note_frame(_Unwind_Context* context, void*) {
    if (refused_frames >= 24) return _URC_END_OF_STACK;
    refused_at[refused_frames++] = reinterpret_cast<void*>(_Unwind_GetIP(context));
    return _URC_NO_REASON;
}

void report_refusal(const char* how) {
    std::fprintf(stderr,
                 "the program ends (%s) after request %llu was refused; refused at (addr2line -e the .exe):", how,
                 static_cast<unsigned long long>(failing.load()));
    // Frames are printed relative to the load address plus 0x400000: one 0x1234 past the base
    // prints as 0x401234, wherever the program was loaded.
    const auto base = reinterpret_cast<uintptr_t>(GetModuleHandleW(nullptr));
    for (USHORT i = 0; i < refused_frames; ++i)
        std::fprintf(stderr, " 0x%lx",
                     static_cast<unsigned long>(reinterpret_cast<uintptr_t>(refused_at[i]) - base + 0x400000));
    std::fprintf(stderr, "\n");
    std::fflush(stderr);
}

[[noreturn]] void report_refusal_and_end() {
    report_refusal("terminate");
    std::abort();
}

LONG WINAPI report_refusal_and_crash(EXCEPTION_POINTERS* exception) {
    char how[64];
    std::snprintf(how, sizeof how, "exception 0x%08lx",
                  static_cast<unsigned long>(exception->ExceptionRecord->ExceptionCode));
    report_refusal(how);
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

bool allocation_failure_due() noexcept {
    if (!armed.load(std::memory_order_relaxed)) return false;
    // fetch_add returns the old count, so + 1 is this request's own number.
    if (counted.fetch_add(1, std::memory_order_relaxed) + 1 != failing.load(std::memory_order_relaxed)) return false;
    refused = true;
    refused_frames = 0;
    _Unwind_Backtrace(note_frame, nullptr);
    return true;
}

allocation_failure::allocation_failure(uint64_t nth) {
    counted = 0;
    refused = false;
    failing = nth;
    std::set_terminate(report_refusal_and_end);
    SetUnhandledExceptionFilter(report_refusal_and_crash);
    armed = true;
}

allocation_failure::~allocation_failure() { disarm(); }

// Stops the counting but keeps the results, so hit and requests can still be read.
void allocation_failure::disarm() { armed = false; }

void allocation_failure::report_where_refused() { report_refusal("still running"); }

bool allocation_failure::hit() const { return refused.load(); }

uint64_t allocation_failure::requests() const { return counted.load(); }
