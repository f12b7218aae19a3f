// file_check.exe FILE...
// Exits with code 1 when one of the files does not exist, as a scanner that cannot open a
// track would; 0 when all are there.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>

int wmain() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    int missing = 0;
    for (int i = 1; i < argc; ++i)
        if (GetFileAttributesW(argv[i]) == INVALID_FILE_ATTRIBUTES) ++missing;
    LocalFree(argv);
    if (argc < 2) {
        std::fputs("usage: file_check.exe FILE...\n", stderr);
        return 2;
    }
    return missing ? 1 : 0;
}
