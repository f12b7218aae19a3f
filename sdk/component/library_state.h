#pragma once
// What the host tells the component about itself. Written on the main thread at load, before
// anything reads it; core_api is the reading side.
#include <windows.h>

namespace library_state {
void set_instance(HINSTANCE instance);
void set_library_path(const char* full_path, const char* file_name);
void set_services_initialised(bool initialised);
}  // namespace library_state
