#pragma once
// The file name and the folder of a Windows path.
#include <string>
#include <string_view>

// What ends a path's folder: '\', '/' and a drive's ':' ("C:name").
template <typename Char>
inline constexpr Char path_separators[] = {'\\', '/', ':', 0};

// Where path's file name begins: after its last separator; 0 when it has none.
template <typename Char>
size_t file_name_start(std::basic_string_view<Char> path, const Char* separators = path_separators<Char>) {
    const size_t separator = path.find_last_of(separators);
    return separator == path.npos ? 0 : separator + 1;
}

// What follows path's last separator; all of it when it has none.
template <typename Char>
std::basic_string<Char> file_name_of(const std::basic_string<Char>& path) {
    return path.substr(file_name_start<Char>(path));
}

// path up to and including its last separator; empty when it has none.
template <typename Char>
std::basic_string<Char> folder_of(const std::basic_string<Char>& path) {
    return path.substr(0, file_name_start<Char>(path));
}
