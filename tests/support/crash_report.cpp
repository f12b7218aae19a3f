#include "crash_report.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "fault_description.h"

namespace {

// The address as the module's file places it, which is what addr2line -e MODULE takes.
uintptr_t address_in_file(const void* address) {
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<const wchar_t*>(address), &module))
        return reinterpret_cast<uintptr_t>(address);
    const auto* base = reinterpret_cast<const BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    return reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(base) + nt->OptionalHeader.ImageBase;
}

void print_crash_line(const char* what) {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::fflush(stdout);  // the test's own lines first
    std::fprintf(stderr, "crash in test %s.%s: %s\n", test ? test->test_suite_name() : "(none)",
                 test ? test->name() : "(none)", what);
    std::fflush(stderr);
}

LONG WINAPI report_crash(EXCEPTION_POINTERS* fault) {
    char text[MAX_PATH + 128];
    describe_fault(*fault->ExceptionRecord, text, sizeof text);
    char line[sizeof text + 48];
    std::snprintf(line, sizeof line, "%s (addr2line address 0x%08lX)", text,
                  static_cast<unsigned long>(address_in_file(fault->ExceptionRecord->ExceptionAddress)));
    print_crash_line(line);
    TerminateProcess(GetCurrentProcess(), fault->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

// A failed check of the standard containers and std::terminate end in abort(), which raises
// SIGABRT and no exception that the filter above would see; their own message stands above.
void report_abort(int) {
    print_crash_line("abort (a failed check or std::terminate, said above)");
    std::_Exit(3);  // abort's status
}

}  // namespace

void report_crashes() {
    SetUnhandledExceptionFilter(report_crash);
    std::signal(SIGABRT, report_abort);
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
}
