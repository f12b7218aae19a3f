/*
 * Prepares the files and the command line for running host.exe as a process. make_profile builds
 * its command line with host_command_line, as a caller does for the measured runs, and waits for
 * the process through run_child_process. Failures to write a file or to make the profile are
 * thrown.
 */
#include "host_files.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "child_process.h"
#include "pfc/string_convert.h"
#include "program_folder.h"
#include "quoted_argument.h"

std::wstring bench_work_folder(const std::wstring& name) {
    const std::filesystem::path folder = std::filesystem::path(host_program_folder()) / L"bench_host" / name;
    std::filesystem::create_directories(folder);
    return folder.wstring();
}

void write_text_file(const std::wstring& path, const std::string& text) {
    // Binary mode keeps the line ends as they are in the text.
    std::ofstream file(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    // A file that could not be opened also ends up here, since writing to it leaves the stream
    // failed.
    if (!file) throw std::runtime_error("cannot write " + pfc::utf8_from_utf16(path));
}

std::wstring host_command_line(const std::wstring& profile, const std::wstring& library,
                               const std::vector<std::string>& arguments) {
    std::wstring line = quoted_argument(host_program_folder() + L"host.exe") + L" --profile " + quoted_argument(profile);
    if (!library.empty()) line += L" --library " + quoted_argument(library);
    for (const std::string& argument : arguments) line += L" " + quoted_argument(pfc::utf16_from_utf8(argument));
    return line;
}

void make_profile(const std::wstring& profile, const std::vector<profile_service>& services) {
    // Starts from no configuration, so that services of an earlier run do not pile up; a missing
    // file is no error.
    std::filesystem::remove(std::filesystem::path(profile) / L"config.bin");
    std::vector<std::string> actions{"prefs"};
    for (const profile_service& service : services) {
        actions.insert(actions.end(),
                       {"new", "label", service.label, "path", service.path, "wait", service.wait ? "on" : "off"});
        if (!service.filter.empty()) actions.insert(actions.end(), {"filter", service.filter});
        // One step up for each thread beyond the first: a service with 4 threads gets three of
        // these actions, one with a single thread none.
        for (unsigned i = 1; i < service.threads; ++i) actions.insert(actions.end(), {"threads", "up"});
    }
    if (run_child_process(host_command_line(profile, L"", actions)).exit_code != 0)
        throw std::runtime_error("host.exe prefs could not make the benchmark's profile");
}
