// bare_launcher.exe THREADS LINES_FILE [--hold MEGABYTES] [MODULE...]: starts every command line
// of the file (UTF-8, one a line) and waits for each, on THREADS threads that take the next line
// as they get free; the launching benchmark's bare side as a process of its own, beside
// host.exe. The same call to CreateProcessW as the component's workers. Under Wine every launch
// forks the launching process, so its size counts: --hold keeps that much memory written to
// (as a host keeps its library), and the modules named are loaded first and a window made, so
// that the process is as large as host.exe without doing its work. Exit status: the number of
// launches that failed.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bare_launch.h"

namespace {

std::vector<std::wstring> read_lines(const wchar_t* path) {
    std::vector<std::wstring> lines;
    FILE* file = _wfopen(path, L"rb");
    if (!file) return lines;
    std::string text;
    char buffer[65536];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, got);
    std::fclose(file);
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const int length = static_cast<int>(end - start);
        std::wstring line(static_cast<size_t>(length), L'\0');
        if (length)
            line.resize(
                static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, text.data() + start, length, line.data(), length)));
        if (!line.empty()) lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fputs("usage: bare_launcher THREADS LINES_FILE [--hold MEGABYTES] [MODULE...]\n", stderr);
        return 255;
    }
    int first_module = 3;
    std::vector<char> held;
    if (argc > 4 && std::wstring(argv[3]) == L"--hold") {
        held.assign(static_cast<size_t>(std::max(0, _wtoi(argv[4]))) << 20, '\1');
        first_module = 5;
    }
    for (int i = first_module; i < argc; ++i)
        if (!LoadLibraryW(argv[i])) return 253;
    HWND window = nullptr;
    if (argc > first_module) {
        window = CreateWindowExW(0, L"STATIC", L"Bare launcher", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 400, 120,
                                 nullptr, nullptr, nullptr, nullptr);
        if (!window) return 252;
    }
    const int thread_count = std::max(1, _wtoi(argv[1]));
    const std::vector<std::wstring> command_lines = read_lines(argv[2]);
    const size_t failures = bare_launch_all(command_lines, static_cast<unsigned>(thread_count));
    if (window) DestroyWindow(window);
    if (!held.empty() && held.back() != '\1') return 251;  // and the memory is kept until here
    return static_cast<int>(std::min<size_t>(failures, 254));
}
