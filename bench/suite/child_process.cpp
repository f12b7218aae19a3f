/*
 * Starts a program with its standard streams on the NUL device, waits for it and returns its time,
 * exit code and memory peaks. The wait wakes every 20 ms to take a memory sample, and each sample
 * can only raise the peaks gathered so far. A program that cannot be started throws, while one
 * that ends with a failure is reported through its exit code.
 */
#include "child_process.h"

#include <windows.h>
// after windows.h, which it needs
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "pfc/string_convert.h"
#include "runner/unique_handle.h"
#include "stopwatch.h"

namespace {

// Wine keeps no counters of a process that has ended, so they are sampled while it runs.
void take_sample(HANDLE process, finished_process& out) {
    PROCESS_MEMORY_COUNTERS_EX counters = {};
    counters.cb = sizeof(counters);
    // A failed query leaves the peaks of earlier samples as they are.
    if (!GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof(counters))) return;
    out.peak_private_bytes = std::max<uint64_t>(
        {out.peak_private_bytes, counters.PeakPagefileUsage, counters.PagefileUsage, counters.PrivateUsage});
    out.peak_working_set =
        std::max<uint64_t>({out.peak_working_set, counters.PeakWorkingSetSize, counters.WorkingSetSize});
}

}  // namespace

finished_process run_child_process(const std::wstring& command_line) {
    // The NUL handle reaches the child only if it is inheritable and CreateProcessW is told to
    // pass handles on.
    SECURITY_ATTRIBUTES inherited = {sizeof(inherited), nullptr, TRUE};
    const unique_handle nothing(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                            &inherited, OPEN_EXISTING, 0, nullptr));
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = nothing.get();
    // CreateProcessW may write into its command line, so it gets a terminated copy of its own.
    std::vector<wchar_t> text(command_line.begin(), command_line.end());
    text.push_back(0);
    PROCESS_INFORMATION created = {};
    finished_process out;
    stopwatch clock;
    if (!CreateProcessW(nullptr, text.data(), nullptr, nullptr, TRUE, NORMAL_PRIORITY_CLASS, nullptr, nullptr, &startup,
                        &created))
        throw std::runtime_error("cannot start " + pfc::utf8_from_utf16(command_line));
    const unique_handle process(created.hProcess), thread(created.hThread);
    while (WaitForSingleObject(process.get(), 20) == WAIT_TIMEOUT) take_sample(process.get(), out);
    // Read before the last sample, to keep that query out of the time.
    out.seconds = clock.seconds();
    // A program that ends within the first 20 ms never enters the loop, so this is its one sample.
    take_sample(process.get(), out);
    DWORD exit_code = 0;
    GetExitCodeProcess(process.get(), &exit_code);
    out.exit_code = exit_code;
    return out;
}
