#pragma once
// What the host says about a file or folder that the user named: the path written in the
// user's own separator style, the problem in plain words.
#include <windows.h>

#include <string>

#include "path_parts.h"  // file_name_of, which the callers of this header use too

// folder joined with name by the separator that folder already uses ('/' when it has only
// forward slashes, else '\'), so that a message shows one style.
std::wstring join_user_path(const std::wstring& folder, const std::wstring& name);

// Whether path names an existing folder.
bool is_folder(const std::wstring& path);

// "PATH is a folder", "PATH: file not found", "PATH: access denied", ... for the Windows error
// code of a failed open of path; path is shown as given.
std::string file_problem(const std::wstring& path, DWORD error);

// The system's own words for an error code, for the rarer errors: without the trailing period and
// line end, the first letter in lower case.
std::string system_words(DWORD error);
