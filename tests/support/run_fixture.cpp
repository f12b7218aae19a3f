/*
 * Runs services over tracks in the test host and reads back what the probe processes logged. SetUp
 * waits until the host is idle, drains what earlier tests left and makes a scratch folder. A test
 * then starts runs, polls the log through wait_for_log and compares events with the expected texts
 * built here. TearDown waits again before it counts live objects and deletes the folder. The
 * host's queues and cfg_service_properties_list outlive a test, which is why SetUp clears them.
 */
#include "run_fixture.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "config/cfg_service_list.h"
#include "pfc/string_convert.h"
#include "program_folder.h"
#include "runner/group_list.h"
#include "runner/main_thread_callback_quillet.h"
#include "runner/start_group_run.h"
#include "runner/threaded_process_callback_quillet.h"
#include "runner/unique_handle.h"
#include "test_host.h"

namespace {

// Empty pieces in the middle are kept, a trailing one is not: with a comma as separator, "a,,b"
// gives three parts and "a," gives one.
std::vector<std::string> split(const std::string& line, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream(line);
    while (std::getline(stream, part, separator)) parts.push_back(part);
    return parts;
}

std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

// path must end in a backslash, because names are appended to it directly. Files directly inside
// are deleted, but a subfolder would make RemoveDirectoryW fail. Errors are ignored, so SetUp can
// call this for a folder that does not exist.
void remove_folder(const std::string& path) {
    WIN32_FIND_DATAW found;
    const std::wstring folder = pfc::utf16_from_utf8(path);
    HANDLE search = FindFirstFileW((folder + L"*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            DeleteFileW((folder + found.cFileName).c_str());
        } while (FindNextFileW(search, &found));
        // An open search handle would keep the folder from being removed.
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

}  // namespace

void run_fixture::SetUp() {
    test_host::start();
    // Idle first: work still under way could add events after the queues are emptied.
    test_host::wait_idle();
    test_host::take_events();
    test_host::take_reload_requests();
    test_host::take_failures();
    test_host::set_abort_after(-1);
    cfg_service_properties_list.remove_all();

    // The counter tells apart the tests of one process: process 1234 uses velmarin-runner-1234-0,
    // then velmarin-runner-1234-1.
    static std::atomic<int> next{0};
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    m_folder = pfc::utf8_from_utf16(temp) + "velmarin-runner-" + std::to_string(GetCurrentProcessId()) + "-" +
               std::to_string(next++) + "\\";
    // A test program that was ended from outside (a crash, a timeout) leaves its folder, and a
    // later one with the same process id would read its probe log.
    remove_folder(m_folder);
    CreateDirectoryW(pfc::utf16_from_utf8(m_folder).c_str(), nullptr);
}

void run_fixture::TearDown() {
    test_host::wait_idle();
    // Windows does not remove a folder that is a process's current directory, so the program
    // leaves m_folder in case a test moved into it.
    SetCurrentDirectoryW(pfc::utf16_from_utf8(executable_folder()).c_str());
    cfg_service_properties_list.remove_all();
    EXPECT_EQ(test_host::take_failures(), std::vector<std::string>{});
    EXPECT_EQ(live_instances<threaded_process_callback_quillet>::alive(), 0);
    EXPECT_EQ(live_instances<main_thread_callback_quillet>::alive(), 0);
    EXPECT_EQ(live_instances<group_list>::alive(), 0);
    EXPECT_EQ(unique_handle::open_count(), 0);

    remove_folder(m_folder);
}

void run_fixture::create_signal(const std::string& name) const {
    std::ofstream(pfc::utf16_from_utf8(signal_path(name)).c_str()) << "go";
}

// Reads the whole log afresh on each call; a missing file gives an empty list. The kind comes
// first, the process id second, and the kind decides the layout of the rest. A line with too few
// fields throws std::out_of_range from at().
std::vector<probe_entry> run_fixture::read_log() const {
    std::vector<probe_entry> entries;
    std::ifstream file(pfc::utf16_from_utf8(log_path()).c_str(), std::ios::binary);
    std::string line;
    while (std::getline(file, line)) {
        const std::vector<std::string> parts = split(line, '\t');
        probe_entry entry;
        entry.kind = parts.at(0);
        entry.pid = parts.at(1);
        if (entry.kind == "start") {
            entry.current_directory = parts.at(3);
            entry.command_line = parts.at(4);
        } else if (entry.kind == "launch") {
            entry.startup_flags = parts.at(2);
            entry.show_window = parts.at(3);
            entry.console = parts.at(4);
            entry.priority_class = parts.at(5);
            entry.handle_inherited = parts.at(6);
        } else {
            entry.exit_code = parts.at(3);
        }
        entries.push_back(entry);
    }
    return entries;
}

// Polls every 10 ms for up to a minute. FAIL returns from this function alone, so the caller goes
// on after a timeout unless it checks for the failure.
void run_fixture::wait_for_log(const std::function<bool(const std::vector<probe_entry>&)>& done) const {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done(read_log())) {
        if (std::chrono::steady_clock::now() > give_up) {
            FAIL() << "the probes never wrote what the test waits for";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void run_fixture::wait_for_starts(size_t count) const {
    wait_for_log([count](const std::vector<probe_entry>& log) { return start_command_lines(log).size() >= count; });
}

void run_fixture::run_service(const service_properties& service, metadb_handle_list_cref tracks) {
    cfg_service_properties_list.remove_all();
    cfg_service_properties_list.add_item(service);
    // The list holds this one service, hence index 0.
    start_group_run(0, tracks);
}

std::string probe_command(const std::string& log, const std::string& arguments) {
    return "\"probe.exe\" --log \"" + log + "\"" + (arguments.empty() ? "" : " " + arguments);
}

std::vector<std::string> start_command_lines(const std::vector<probe_entry>& log) {
    std::vector<std::string> lines;
    for (const probe_entry& entry : log)
        if (entry.kind == "start") lines.push_back(entry.command_line);
    return lines;
}

// A line break in the text becomes a backslash and an n, so the expected event stays on one line.
std::string popup_event(const std::string& text) { return "popup: Velmarin: " + escaped(text); }
std::string groups_not_run(size_t not_run, size_t groups) {
    return std::to_string(not_run) + " of " + std::to_string(groups) + " groups were not run.\n";
}
// Empties the event queue; events that begin with "reload: " are dropped, not kept for a later
// call.
std::vector<std::string> take_messages() {
    std::vector<std::string> messages;
    for (std::string& event : test_host::take_events())
        if (event.rfind("reload: ", 0) != 0) messages.push_back(std::move(event));
    return messages;
}

std::string console_event(const std::string& text) { return "console: " + text; }

// Track 3 becomes 03.flac and track 12 stays 12.flac, so up to 99 text order follows track order.
std::string album_location(size_t album, size_t track) {
    return "file://C:\\Music\\Album " + std::to_string(album) + "\\" + (track < 10 ? "0" : "") + std::to_string(track) +
           ".flac";
}

std::string album_library(const std::vector<album>& albums) {
    std::string tsv = "location\tartist\talbum\tdate\tprogram\targuments\twait_file\n";
    // Albums count from 1, so albums[0] is Album 1; one with no tracks adds no line but keeps its
    // number. The values must follow the header's column order.
    for (size_t k = 1; k <= albums.size(); ++k) {
        for (size_t track = 1; track <= albums[k - 1].tracks; ++track)
            tsv += album_location(k, track) + "\tArtist\tAlbum " + std::to_string(k) + "\t2001\t" +
                   albums[k - 1].program + "\t" + albums[k - 1].arguments + "\t" + albums[k - 1].wait_file + "\n";
    }
    return tsv;
}

std::string album_library(size_t count) { return album_library(std::vector<album>(count)); }

std::string group_command(const std::string& log) {
    // A tag's quotes are its own text: a file name with blanks is quoted by the pattern.
    return "\"%program%\" --log \"" + log + "\" [--wait-file \"%wait_file%\" ][%arguments% ]%group_index%";
}

std::string executable_folder() {
    std::wstring folder = host_program_folder();
    folder.pop_back();
    return pfc::utf8_from_utf16(folder);
}

std::string current_directory() {
    wchar_t path[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, path);
    return pfc::utf8_from_utf16(path);
}

// Without a console, window and code page are both 0. Output is 0 when the type of the standard
// output handle is unknown, as when there is no such handle.
std::string console_seen_here() {
    return "window " + std::to_string(reinterpret_cast<uintptr_t>(GetConsoleWindow())) + ", code page " +
           std::to_string(GetConsoleOutputCP()) + ", output " +
           (GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) != FILE_TYPE_UNKNOWN ? "1" : "0");
}
