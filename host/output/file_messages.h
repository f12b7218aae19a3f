#pragma once
// What the host says about a file or folder that the user named: the path written in the
// user's own separator style, the problem in plain words.
#include <windows.h>

#include <string>

// folder joined with name by the separator that folder already uses ('/' when it has only
// forward slashes, else '\'), so that a message shows one style.
std::wstring join_user_path(const std::wstring& folder, const std::wstring& name);

// What follows path's last separator ('\', '/' or a drive's ':'); all of it when it has none.
template <typename Char>
std::basic_string<Char> file_name_of(const std::basic_string<Char>& path) {
    constexpr Char separators[] = {'\\', '/', ':', 0};
    const size_t separator = path.find_last_of(separators);
    return separator == path.npos ? path : path.substr(separator + 1);
}

// Whether path names an existing folder.
bool is_folder(const std::wstring& path);

// "PATH is a folder", "PATH: file not found", "PATH: access denied", ... for the Windows error
// code of a failed open of path; path is shown as given.
std::string file_problem(const std::wstring& path, DWORD error);
