#pragma once
// Runs host.exe (beside this test program) as a child process, as a user would, and keeps
// what it printed. Each test gets a scratch folder of its own.
#include <windows.h>

#include <string>
#include <vector>

struct host_run {
    DWORD exit_code = 0;
    std::vector<std::string> out;  // standard output, line by line
    std::vector<std::string> err;  // standard error, line by line
};

host_run run_host(const std::vector<std::string>& arguments);

// The folder of this test program, with its trailing separator (UTF-8).
std::string program_folder();

class scratch_folder {
public:
    scratch_folder();
    ~scratch_folder();
    scratch_folder(const scratch_folder&) = delete;
    scratch_folder& operator=(const scratch_folder&) = delete;

    const std::string& path() const { return m_path; }
    // Writes a file inside the folder and answers its full path.
    std::string write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;

private:
    std::string m_path;
};
