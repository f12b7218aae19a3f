#pragma once
// The host, started inside a test executable: the host's real services, with the component
// that is linked into the test loaded as host.exe loads quillet.dll.
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "metadb_io_reloader.h"
#include "sdk/metadb_handle.h"

class host_runtime;

namespace test_host {

// Starts the host once per process (services registered, component loaded with an empty
// configuration, services initialised) on the thread that calls it first, which becomes the
// host's main thread: the test's main thread. Every function below calls it.
void start();

// Replaces the track library with the rows of a tab-separated text whose first row names the
// columns (the format of host.exe's --library file).
void set_library(std::string_view tsv);
metadb_handle_list_t all_tracks();
// Tracks by row index, repeats allowed.
metadb_handle_list_t tracks(const std::vector<size_t>& rows);

// What the host showed since the last call, one line per event, exactly as host.exe prints
// them: "console: TEXT", "popup: TITLE: TEXT", "reload: N: LOCATION | LOCATION".
std::vector<std::string> take_events();

#ifdef VELMARIN_TEST_SEAMS
// What only the tests' build of the host's services records; the benchmarks' host, over
// host.exe's own services, has neither.

// Reload requests that reached the host's metadata I/O since the last call, in order: the
// locations, load type, operation flags, whether the parent was the main window, and whether
// a notification was given.
using reload_request = metadb_reload_request;
std::vector<reload_request> take_reload_requests();
// Every progress position that the last finished job set, in order.
std::vector<uint32_t> last_progress_positions();
#endif

// Runs the main thread's message loop until no job runs and no main-thread callback waits.
void wait_idle();

// The progress dialog presses abort once the progress has moved this many times in a job
// (negative: never). Applies to the jobs started afterwards.
void set_abort_after(int progress_steps);
// Number of jobs started through the progress dialog since the process started.
size_t jobs_started();

// Failures that reached the host since the last call: what a job, its start-up or completion,
// or a main-thread callback threw, as "WHAT: reason".
std::vector<std::string> take_failures();
// The host's main window (the parent the component should give its dialogs and requests).
HWND main_window();
// The host itself, for tests of the host's own services.
host_runtime& runtime();

}  // namespace test_host
