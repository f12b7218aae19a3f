#pragma once
// The bare launcher of the launching benchmarks, in the benchmark's process and as a process of
// its own: every command line started and waited for, on threads that take the next line as
// they get free, with the same call to CreateProcessW as the component's workers.
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

// Answers how many launches failed or ended with an exit code other than 0.
inline size_t bare_launch_all(const std::vector<std::wstring>& command_lines, unsigned thread_count) {
    std::atomic<size_t> next{0}, failures{0};
    auto launch_all = [&] {
        for (size_t i; (i = next++) < command_lines.size();) {
            std::vector<wchar_t> text(command_lines[i].begin(), command_lines[i].end());
            text.push_back(0);
            STARTUPINFOW startup = {};
            startup.cb = sizeof(startup);
            startup.dwFlags = STARTF_USESHOWWINDOW;
            startup.wShowWindow = SW_SHOW;
            PROCESS_INFORMATION created = {};
            if (!CreateProcessW(nullptr, text.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr, nullptr,
                                &startup, &created)) {
                ++failures;
                continue;
            }
            WaitForSingleObject(created.hProcess, INFINITE);
            DWORD exit_code = 0;
            if (!GetExitCodeProcess(created.hProcess, &exit_code) || exit_code != 0) ++failures;
            CloseHandle(created.hThread);
            CloseHandle(created.hProcess);
        }
    };
    {
        std::vector<std::jthread> threads;
        for (unsigned t = 0; t < thread_count; ++t) threads.emplace_back(launch_all);
    }
    return failures;
}
