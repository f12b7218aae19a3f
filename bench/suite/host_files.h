#pragma once
// What a benchmark of host.exe as a process needs on disk: a folder beside the programs, the
// library file, a profile whose services the real preferences page made, and the command line.
#include <string>
#include <vector>

// host_program_folder()\bench_host\NAME, created when missing.
std::wstring bench_work_folder(const std::wstring& name);
void write_text_file(const std::wstring& path, const std::string& text);

// One service of the profile, as the preferences page's actions make it.
struct profile_service {
    std::string label;
    std::string path;
    std::string filter;
    unsigned threads = 1;
    bool wait = true;
};

// Makes the profile folder's config.bin through host.exe prefs; throws when that fails.
void make_profile(const std::wstring& profile, const std::vector<profile_service>& services);

// "host.exe" --profile PROFILE --library LIBRARY, then the arguments, quoted for the C run-time.
std::wstring host_command_line(const std::wstring& profile, const std::wstring& library,
                               const std::vector<std::string>& arguments);
