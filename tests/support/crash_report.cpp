/*
 * Turns an unhandled exception into one line on standard error and ends the process.
 * report_crashes installs the filter, which describes the fault, asks GoogleTest for the current
 * test and translates the fault address for addr2line.
 */
#include "crash_report.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "fault_description.h"

namespace {

// The address as the module's file places it, which is what addr2line -e MODULE takes.
uintptr_t address_in_file(const void* address) {
    HMODULE module = nullptr;
    // The unchanged-refcount flag means that no FreeLibrary is owed. An address in no module, such
    // as a jump to null, is returned as it is.
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<const wchar_t*>(address), &module))
        return reinterpret_cast<uintptr_t>(address);
    const auto* base = reinterpret_cast<const BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    return reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(base) + nt->OptionalHeader.ImageBase;
}

LONG WINAPI report_crash(EXCEPTION_POINTERS* fault) {
    char text[MAX_PATH + 128];
    describe_fault(*fault->ExceptionRecord, text, sizeof text);
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::fflush(stdout);  // the test's own lines first
    std::fprintf(stderr, "crash in test %s.%s: %s (addr2line address 0x%08lX)\n",
                 test ? test->test_suite_name() : "(none)", test ? test->name() : "(none)", text,
                 static_cast<unsigned long>(address_in_file(fault->ExceptionRecord->ExceptionAddress)));
    std::fflush(stderr);
    // Ends the process at once with the exception code as its exit code; no destructors or atexit
    // handlers run after the fault.
    TerminateProcess(GetCurrentProcess(), fault->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

void report_crashes() {
    SetUnhandledExceptionFilter(report_crash);
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
}
