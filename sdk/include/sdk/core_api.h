#pragma once
// What a component knows about itself and the host it runs in.
#include <windows.h>

namespace core_api {
HINSTANCE get_my_instance();
const char* get_my_full_path();  // empty until the host gave the library path
const char* get_my_file_name();
HWND get_main_window();
bool are_services_available();
bool is_main_thread();
}  // namespace core_api
