// probe.exe: a program for services under test. It appends what it was given to a log and can
// sleep, wait for a file, read its standard input, write to its standard output, exit with a
// chosen code or crash.
//   probe.exe [--log FILE] [--sleep MS] [--wait-file FILE] [--read-input] [--exit CODE] [--crash]
//             [--launch-state HANDLE] [--args-log FILE] [--write TEXT] [--flood BYTES]
//             [--hand-output FILE] [anything else...]
// --write writes TEXT to standard output, \n in it as a line end and \xHH as the byte HH;
// --flood writes BYTES letters x without a line end; --hand-output starts another probe.exe
// that shares this one's standard output and runs until FILE exists, and does not wait for it.
// They come in that order, after the start line.
// --crash writes through a null pointer after the start line; the process ends with the
// access violation's code instead of calling a debugger.
// --launch-state logs how the program was started, before the start line; HANDLE (decimal) is
// a signalled event that the starting process made inheritable.
// --args-log appends to FILE one line per start: every argument, its own included, as the C
// run-time split the command line (argv of wmain), as a JSON array of strings.
// Log lines (UTF-8, tab-separated, one write each):
//   launch <pid> <startup flags> <show window> <console> <priority class> <handle valid 0|1>
// where <console> is "window W, code page C, output 0|1": the console window, its output code
// page and whether standard output can be written, as a process sharing its parent's sees them.
//   start  <pid> <ms> <current directory> <whole command line>
//   input  <pid> <bytes read from standard input until its end>    (with --read-input)
//   end    <pid> <ms> <exit code>
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

std::string utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

unsigned long long now_ms() {
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    return ((static_cast<unsigned long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime) / 10000;
}

// Appends one line; other probes may write at the same moment, so the file is locked.
void append_line(const std::wstring& log, const std::string& line) {
    if (log.empty()) return;
    for (int attempt = 0; attempt < 2000; ++attempt) {
        HANDLE file =
            CreateFileW(log.c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            DWORD written = 0;
            WriteFile(file, line.data(), DWORD(line.size()), &written, nullptr);
            CloseHandle(file);
            return;
        }
        Sleep(2);
    }
}

// What the starting process chose: the startup information, the console, the priority class,
// and whether its inheritable handle reached this process.
std::string launch_state(const std::string& pid, HANDLE inheritable) {
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    GetStartupInfoW(&startup);
    DWORD handle_flags = 0;
    const bool inherited =
        GetHandleInformation(inheritable, &handle_flags) && WaitForSingleObject(inheritable, 0) == WAIT_OBJECT_0;
    const std::string console = "window " + std::to_string(reinterpret_cast<uintptr_t>(GetConsoleWindow())) +
                                ", code page " + std::to_string(GetConsoleOutputCP()) + ", output " +
                                (GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) != FILE_TYPE_UNKNOWN ? "1" : "0");
    return "launch\t" + pid + "\t" + std::to_string(startup.dwFlags) + "\t" + std::to_string(startup.wShowWindow) +
           "\t" + console + "\t" + std::to_string(GetPriorityClass(GetCurrentProcess())) + "\t" +
           (inherited ? "1" : "0") + "\n";
}

// TEXT with \n as a line end and \xHH as the byte HH.
std::string unescaped(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
            out += char(std::stoi(text.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

void write_output(const std::string& bytes) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), DWORD(bytes.size()), &written, nullptr);
}

// A probe.exe that holds this one's standard output until wait_file exists.
void hand_output(const std::wstring& wait_file) {
    wchar_t self[MAX_PATH * 4] = {};
    GetModuleFileNameW(nullptr, self, DWORD(std::size(self)));
    HANDLE output = nullptr;
    DuplicateHandle(GetCurrentProcess(), GetStdHandle(STD_OUTPUT_HANDLE), GetCurrentProcess(), &output, 0, TRUE,
                    DUPLICATE_SAME_ACCESS);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = output;
    startup.hStdError = output;
    std::wstring command_line = L"\"" + std::wstring(self) + L"\" --wait-file \"" + wait_file + L"\"";
    PROCESS_INFORMATION started = {};
    if (CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &started)) {
        CloseHandle(started.hThread);
        CloseHandle(started.hProcess);
    }
    CloseHandle(output);
}

std::string json_string(const std::wstring& text) {
    std::string out = "\"";
    for (const char c : utf8(text)) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string json_array(int argc, wchar_t** argv) {
    std::string out = "[";
    for (int i = 0; i < argc; ++i) out += (i ? "," : "") + json_string(argv[i]);
    return out + "]\n";
}

// Wine would start its debugger for an unhandled fault, and that waits for a user.
LONG WINAPI end_without_debugger(EXCEPTION_POINTERS*) { return EXCEPTION_EXECUTE_HANDLER; }

}  // namespace

int wmain(int runtime_argc, wchar_t** runtime_argv) {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::wstring log, wait_file, args_log, hand_output_until;
    std::string to_write;
    unsigned long long flood = 0;
    DWORD sleep_ms = 0;
    int exit_code = 0;
    bool crash = false;
    bool read_input = false;
    std::optional<HANDLE> inheritable;
    for (int i = 1; i < argc; ++i) {
        const std::wstring arg = argv[i];
        const bool has_value = i + 1 < argc;
        if (arg == L"--log" && has_value) {
            log = argv[++i];
        } else if (arg == L"--sleep" && has_value) {
            sleep_ms = DWORD(_wtoi(argv[++i]));
        } else if (arg == L"--wait-file" && has_value) {
            wait_file = argv[++i];
        } else if (arg == L"--exit" && has_value) {
            exit_code = _wtoi(argv[++i]);
        } else if (arg == L"--args-log" && has_value) {
            args_log = argv[++i];
        } else if (arg == L"--launch-state" && has_value) {
            inheritable = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(_wtoi(argv[++i])));
        } else if (arg == L"--crash") {
            crash = true;
        } else if (arg == L"--read-input") {
            read_input = true;
        } else if (arg == L"--write" && has_value) {
            to_write += unescaped(utf8(argv[++i]));
        } else if (arg == L"--flood" && has_value) {
            flood = std::stoull(argv[++i]);
        } else if (arg == L"--hand-output" && has_value) {
            hand_output_until = argv[++i];
        }
    }
    LocalFree(argv);

    wchar_t cwd[MAX_PATH * 4] = {};
    GetCurrentDirectoryW(DWORD(std::size(cwd)), cwd);
    const std::string pid = std::to_string(GetCurrentProcessId());
    if (inheritable) append_line(log, launch_state(pid, *inheritable));
    append_line(args_log, json_array(runtime_argc, runtime_argv));
    append_line(log, "start\t" + pid + "\t" + std::to_string(now_ms()) + "\t" + utf8(cwd) + "\t" +
                         utf8(GetCommandLineW()) + "\n");
    if (crash) {
        SetUnhandledExceptionFilter(end_without_debugger);
        volatile int* volatile nowhere = nullptr;
        *nowhere = 1;
    }
    if (!to_write.empty()) write_output(to_write);
    for (const std::string letters(64 << 10, 'x'); flood > 0;) {
        const size_t count = size_t(std::min<unsigned long long>(flood, letters.size()));
        write_output(letters.substr(0, count));
        flood -= count;
    }
    if (!hand_output_until.empty()) hand_output(hand_output_until);
    if (read_input) {
        unsigned long long total = 0;
        char buffer[4096];
        for (DWORD got = 0; ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &got, nullptr) && got;)
            total += got;
        append_line(log, "input\t" + pid + "\t" + std::to_string(total) + "\n");
    }
    if (sleep_ms) Sleep(sleep_ms);
    if (!wait_file.empty())
        while (GetFileAttributesW(wait_file.c_str()) == INVALID_FILE_ATTRIBUTES) Sleep(10);
    append_line(log, "end\t" + pid + "\t" + std::to_string(now_ms()) + "\t" + std::to_string(exit_code) + "\n");
    return exit_code;
}
