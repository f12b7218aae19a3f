// address_space_filler.exe MEGABYTES PROGRAM [ARGUMENT...]: starts PROGRAM with the arguments
// and, before it runs, reserves all of its free address space but one free range of MEGABYTES,
// so that the program runs out of memory once it needs more than that, at a moment that its own
// work decides: without the gigabytes that running out would otherwise take. Nothing reserved
// is committed, so it costs no memory. Exit status: the program's, 99 when it cannot be started.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "quoted_argument.h"

namespace {

// Every free range of process above 64 KiB reserved, but the first leave bytes of the first
// range that holds them.
void fill(HANDLE process, SIZE_T leave) {
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    auto* address = static_cast<char*>(system.lpMinimumApplicationAddress);
    const auto* end = static_cast<char*>(system.lpMaximumApplicationAddress);
    bool left = false;
    MEMORY_BASIC_INFORMATION range;
    while (address < end && VirtualQueryEx(process, address, &range, sizeof range) == sizeof range) {
        char* next = static_cast<char*>(range.BaseAddress) + range.RegionSize;
        if (range.State == MEM_FREE) {
            // Reservations begin on the allocation granularity.
            const auto granule = UINT_PTR(system.dwAllocationGranularity);
            auto* start = reinterpret_cast<char*>((UINT_PTR(range.BaseAddress) + granule - 1) & ~(granule - 1));
            if (!left && next > start && SIZE_T(next - start) > leave) {
                start += leave;
                left = true;
            }
            // Several tries: the system may cut the range's end to its own granularity.
            for (SIZE_T size = next > start ? SIZE_T(next - start) & ~SIZE_T(granule - 1) : 0; size >= granule;
                 size -= granule)
                if (VirtualAllocEx(process, start, size, MEM_RESERVE, PAGE_NOACCESS)) break;
        }
        if (next <= address) break;
        address = next;
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fputs("usage: address_space_filler.exe MEGABYTES PROGRAM [ARGUMENT...]\n", stderr);
        return 99;
    }
    std::wstring command_line = quoted_argument(argv[2]);
    for (int i = 3; i < argc; ++i) command_line += L" " + quoted_argument(argv[i]);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr, nullptr,
                        &startup, &started)) {
        std::fprintf(stderr, "address_space_filler: cannot start the program: error %lu\n", GetLastError());
        return 99;
    }
    fill(started.hProcess, SIZE_T(std::wcstoul(argv[1], nullptr, 10)) << 20);
    ResumeThread(started.hThread);
    WaitForSingleObject(started.hProcess, INFINITE);
    DWORD status = 99;
    GetExitCodeProcess(started.hProcess, &status);
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return int(status);
}
