#pragma once
// What the run tests share: a clean service list and host, probe.exe logs in a folder of
// their own, and the check that a test leaves no job, callback, group list or handle alive.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "config/service_properties.h"
#include "sdk/metadb_handle.h"

// One line of a probe log.
struct probe_entry {
    std::string kind;  // "launch" (with --launch-state only), "start" or "end"
    std::string pid;
    std::string current_directory;  // start only
    std::string command_line;       // start only
    std::string exit_code;          // end only
    // launch only: the startup information's flags and show state, the console as
    // console_seen_here() describes it, the priority class, and "1" when the test's inheritable
    // handle reached the program
    std::string startup_flags, show_window, console, priority_class, handle_inherited;
};

class run_fixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A folder of this test's own (Windows path, ending with a backslash).
    const std::string& folder() const { return m_folder; }
    std::string log_path() const { return m_folder + "probe.log"; }
    // A file that the test creates to release probes started with --wait-file.
    std::string signal_path(const std::string& name) const { return m_folder + name; }
    void create_signal(const std::string& name) const;

    std::vector<probe_entry> read_log() const;
    // Waits until the log satisfies done; fails the test (instead of hanging) after a minute.
    void wait_for_log(const std::function<bool(const std::vector<probe_entry>&)>& done) const;
    void wait_for_starts(size_t count) const;

    // Puts the service at index 0 of an otherwise empty list and runs it over the tracks.
    void run_service(const service_properties& service, metadb_handle_list_cref tracks);

private:
    std::string m_folder;
};

// "probe.exe" --log "LOG" followed by arguments.
std::string probe_command(const std::string& log, const std::string& arguments);
std::vector<std::string> start_command_lines(const std::vector<probe_entry>& log);
// The event line that the host writes for a popup of the component.
std::string popup_event(const std::string& text);
// The line that ends the messages of a run whose failures left groups that no worker took.
std::string groups_not_run(size_t not_run, size_t groups);
// The popups and console lines since the last call (reload requests are checked on their own).
std::vector<std::string> take_messages();
std::string console_event(const std::string& text);
// A library of albums "Album 1" to "Album N", one track each unless said otherwise, track T of
// album K at album_location(K, T), whose program, probe arguments and file to wait for may
// differ per album; group_command runs them.
struct album {
    std::string arguments = "--exit 0";  // for probe.exe, each a word of its own
    std::string program = "probe.exe";
    size_t tracks = 1;
    std::string wait_file = "";  // for probe.exe's --wait-file, quoted by the pattern; empty: none
};
std::string album_library(const std::vector<album>& albums);
std::string album_library(size_t count);
std::string album_location(size_t album, size_t track = 1);
// "%program%" --log "LOG" [--wait-file "%wait_file%" ][%arguments% ]%group_index%
std::string group_command(const std::string& log);
// The folder of the running executable, without its last separator.
std::string executable_folder();
std::string current_directory();
// This process's console as probe.exe's launch line describes its own: a program that shares
// it, and has none of its own, describes the same.
std::string console_seen_here();
