// other_program.exe ACTION ...: another Windows program at work on a profile's files, for the
// tests that need one beside host.exe: Windows' sharing rules and byte-range locks hold only
// among Windows programs (under Wine, only among the processes of one wineserver), so a Linux
// process cannot stand in for it.
//   lock FILE READY RELEASE BYTE...   opens FILE as host.exe opens config.lock, locks each BYTE
//                                     in turn, then creates READY and keeps all until RELEASE exists
//   open FILE READY RELEASE           opens FILE for reading, sharing everything, as a virus
//                                     scanner or a backup does; then the same
//   delete FILE                       DeleteFileW
//   rename FROM TO                    MoveFileExW, replacing TO
// delete and rename print "done" or the Windows error code (such as "error 32") and exit 0;
// a lock or an open that fails prints its error code and exits 1.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

int failed(const char* what) {
    std::printf("%s: error %lu\n", what, GetLastError());
    return 1;
}

int answered(BOOL done) {
    if (done)
        std::puts("done");
    else
        std::printf("error %lu\n", GetLastError());
    return 0;
}

// READY says that everything is held; then everything stays held until RELEASE exists.
void hold_until_released(const std::wstring& ready, const std::wstring& release) {
    CloseHandle(CreateFileW(ready.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    while (GetFileAttributesW(release.c_str()) == INVALID_FILE_ATTRIBUTES) Sleep(10);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::vector<std::wstring> args(argv + 1, argv + argc);
    const std::wstring action = args.empty() ? L"" : args[0];
    if (action == L"delete" && args.size() == 2) return answered(DeleteFileW(args[1].c_str()));
    if (action == L"rename" && args.size() == 3)
        return answered(MoveFileExW(args[1].c_str(), args[2].c_str(), MOVEFILE_REPLACE_EXISTING));
    if (action == L"lock" && args.size() >= 5) {
        const HANDLE file = CreateFileW(args[1].c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return failed("open");
        for (size_t i = 4; i < args.size(); ++i) {
            OVERLAPPED at{};
            at.Offset = DWORD(std::stoul(args[i]));
            if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) return failed("lock");
        }
        hold_until_released(args[2], args[3]);
        CloseHandle(file);
        return 0;
    }
    if (action == L"open" && args.size() == 4) {
        const HANDLE file = CreateFileW(args[1].c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return failed("open");
        hold_until_released(args[2], args[3]);
        CloseHandle(file);
        return 0;
    }
    std::fputs("usage: other_program.exe lock|open|delete|rename ...\n", stderr);
    return 2;
}
