/*
 * Runs host.exe with its output and error streams sent to two files, waits for it to end and reads
 * the files back as lines. The files lie in a scratch_folder that run_host owns, so they are
 * removed when it returns or throws. Paths are held as UTF-8 and converted to UTF-16 for file and
 * process calls.
 */
#include "host_process.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "pfc/string_convert.h"
#include "program_folder.h"
#include "quoted_argument.h"

namespace {

struct handle_close {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using unique_handle = std::unique_ptr<std::remove_pointer_t<HANDLE>, handle_close>;

std::wstring quoted(const std::string& argument) { return quoted_argument(pfc::utf16_from_utf8(argument)); }

// The text was read in binary, so a carriage return before a newline stays at the end of its line.
// A final newline adds no empty line.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

unique_handle inheritable_file(const std::filesystem::path& path) {
    // TRUE makes the handle inheritable; without it the child could not write to the file.
    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    // CreateFileW reports failure by this value, not by null, so it must be caught before
    // unique_handle would take it for an open handle.
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create " + path.string());
    return unique_handle(file);
}

std::string file_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

std::string program_folder() { return pfc::utf8_from_utf16(host_program_folder()); }

host_run run_host(const std::vector<std::string>& arguments) {
    const scratch_folder streams;
    const std::filesystem::path out_path = pfc::utf16_from_utf8(streams.path() + "out.txt");
    const std::filesystem::path err_path = pfc::utf16_from_utf8(streams.path() + "err.txt");
    std::wstring command_line = quoted(program_folder() + "host.exe");
    for (const std::string& argument : arguments) command_line += L" " + quoted(argument);
    host_run result;
    {
        // This block closes the handles before the folder is removed; a file open without delete
        // sharing could not be deleted.
        unique_handle out = inheritable_file(out_path);
        unique_handle err = inheritable_file(err_path);
        STARTUPINFOW startup = {};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = out.get();
        startup.hStdError = err.get();
        PROCESS_INFORMATION process = {};
        // CreateProcessW may write into the command line, so it gets the string's own buffer. No
        // program name is passed, so the quoted first argument names it.
        if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                            &process))
            throw std::runtime_error("cannot start host.exe");
        unique_handle process_handle(process.hProcess);
        unique_handle thread_handle(process.hThread);
        WaitForSingleObject(process.hProcess, INFINITE);
        // Valid only after the wait: a process still running would give STILL_ACTIVE.
        GetExitCodeProcess(process.hProcess, &result.exit_code);
    }
    result.out = lines_of(file_text(out_path));
    result.err = lines_of(file_text(err_path));
    return result;
}

scratch_folder::scratch_folder() {
    static std::atomic<int> next{0};
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The process id separates test programs running at once, the counter the folders within one:
    // process 4242 gets names ending in 4242_0, then 4242_1.
    const std::filesystem::path folder =
        std::filesystem::path(temp) /
        (L"velmarin_hostrt_" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(next++));
    std::filesystem::create_directories(folder);
    // The other methods append the file name directly, so the path must end in a separator.
    m_path = pfc::utf8_from_utf16(folder.wstring()) + "\\";
}

scratch_folder::~scratch_folder() {
    // With an error code remove_all reports a failure without throwing, which a destructor must
    // not do.
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(pfc::utf16_from_utf8(m_path)), ignored);
}

std::string scratch_folder::write(const std::string& name, const std::string& bytes) const {
    // The temporary stream closes at the end of the statement, so the file is complete before its
    // path is returned.
    std::ofstream(std::filesystem::path(pfc::utf16_from_utf8(m_path + name)), std::ios::binary) << bytes;
    return m_path + name;
}

// A file that cannot be opened reads as empty text; exists tells the two apart.
std::string scratch_folder::read(const std::string& name) const {
    return file_text(std::filesystem::path(pfc::utf16_from_utf8(m_path + name)));
}

bool scratch_folder::exists(const std::string& name) const {
    return std::filesystem::exists(std::filesystem::path(pfc::utf16_from_utf8(m_path + name)));
}
