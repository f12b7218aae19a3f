#pragma once
// Local files: a location is "file://" followed by a Windows path, and that path is what a
// user sees.
#include <string_view>

#include "sdk/filesystem.h"

class local_filesystem : public filesystem {
public:
    bool is_our_path(const char* path) override;
    bool get_display_path(const char* path, pfc::string_base& out) override;
};

// The Windows path of a file:// location; any other location as it is.
std::string_view display_path_of_location(std::string_view location);
