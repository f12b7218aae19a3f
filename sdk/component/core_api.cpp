/*
 * Keeps what the host has told the component and answers questions about it. The library_state
 * setters fill the variables and core_api reads them, while the window and thread questions go on
 * to the host through g_foobar2000_api.
 */
#include "sdk/core_api.h"

#include <atomic>
#include <string>

#include "library_state.h"
#include "sdk/service.h"

namespace {
HINSTANCE g_instance = nullptr;
std::string g_full_path;
std::string g_file_name;
// Console lines may come from worker threads.
std::atomic<bool> g_services_initialised{false};
}  // namespace

void library_state::set_instance(HINSTANCE instance) { g_instance = instance; }

void library_state::set_library_path(const char* full_path, const char* file_name) {
    // Null is stored as empty text, because a std::string cannot be assigned from a null pointer.
    g_full_path = full_path ? full_path : "";
    g_file_name = file_name ? file_name : "";
}

void library_state::set_services_initialised(bool initialised) { g_services_initialised = initialised; }

HINSTANCE core_api::get_my_instance() { return g_instance; }
// The pointer refers to the stored string, so a later set_library_path can invalidate it.
const char* core_api::get_my_full_path() { return g_full_path.c_str(); }
const char* core_api::get_my_file_name() { return g_file_name.c_str(); }
HWND core_api::get_main_window() { return g_foobar2000_api ? g_foobar2000_api->get_main_window() : nullptr; }
bool core_api::are_services_available() { return g_services_initialised; }
// Answers false until the api pointer is set, even on the main thread.
bool core_api::is_main_thread() { return g_foobar2000_api && g_foobar2000_api->is_main_thread(); }
