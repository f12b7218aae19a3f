#include "local_filesystem.h"

namespace {

constexpr std::string_view file_scheme = "file://";

bool has_file_scheme(std::string_view location) {
    return location.size() >= file_scheme.size() &&
           pfc::stricmp_ascii_equal(location.data(), file_scheme.size(), file_scheme.data());
}

}  // namespace

std::string_view display_path_of_location(std::string_view location) {
    return has_file_scheme(location) ? location.substr(file_scheme.size()) : location;
}

bool local_filesystem::is_our_path(const char* path) { return path && has_file_scheme(path); }

bool local_filesystem::get_display_path(const char* path, pfc::string_base& out) {
    if (!is_our_path(path)) return false;
    const std::string_view display = display_path_of_location(path);
    out.set_string(display.data(), display.size());
    return true;
}
