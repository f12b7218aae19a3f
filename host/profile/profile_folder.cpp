#include "profile_folder.h"

#include <windows.h>

#include <vector>

#include "component_config_file.h"
#include "file_messages.h"
#include "pfc/string_convert.h"

namespace {

std::string shown(const std::wstring& path) { return pfc::utf8_from_utf16(path); }

bool is_separator(wchar_t c) { return c == L'\\' || c == L'/'; }

// "C:\" and "\\server\share\" are roots; a root keeps its separator.
bool ends_in_root(const std::wstring& path) {
    return path.size() == 3 && path[1] == L':' && is_separator(path[2]);
}

// The folder that holds path, or empty where path is a root or names nothing above it.
std::wstring parent_of(const std::wstring& path) {
    if (ends_in_root(path)) return {};
    std::wstring parent = folder_of(path);
    if (parent.size() > 1 && is_separator(parent.back()) && !ends_in_root(parent)) parent.pop_back();
    // "\\server\share" has "\\server" and "\\" above it, which are no folders.
    if (parent.size() < 3 || parent == path) return {};
    return parent;
}

[[noreturn]] void cannot_make(const std::wstring& folder, const std::string& why) {
    throw config_file_error("cannot create the profile folder " + shown(folder) + ": " + why);
}

// The words for a folder that CreateDirectoryW could not make in a folder that exists.
std::string creation_problem(const std::wstring& path, DWORD error) {
    switch (error) {
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_DIRECTORY:
        // Its folder exists: what cannot be found is a name that Windows reads as another.
        case ERROR_PATH_NOT_FOUND:
            return "not a valid name";
        default:
            return file_problem(path, error);
    }
}

}  // namespace

std::wstring normal_profile_folder(const std::wstring& given) {
    const DWORD size = GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
    std::wstring full(size, L'\0');
    const DWORD length = size ? GetFullPathNameW(given.c_str(), size, full.data(), nullptr) : 0;
    if (length == 0 || length >= size) cannot_make(given, "not a valid name");
    full.resize(length);
    // NUL, CON, COM1, ... anywhere in a path are devices.
    if (full.starts_with(L"\\\\.\\")) cannot_make(given, "not a valid name");
    if (full.size() > 1 && is_separator(full.back()) && !ends_in_root(full)) full.pop_back();
    if (given.find(L'/') != std::wstring::npos && given.find(L'\\') == std::wstring::npos)
        for (wchar_t& c : full)
            if (c == L'\\') c = L'/';
    return full;
}

void make_profile_folder(const std::wstring& folder) {
    if (is_folder(folder)) return;
    std::vector<std::wstring> missing;
    for (std::wstring at = folder;;) {
        const DWORD attributes = GetFileAttributesW(at.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            if (attributes & FILE_ATTRIBUTE_DIRECTORY) break;
            if (at == folder)
                throw config_file_error("the profile " + shown(folder) + " is a file, not a folder");
            cannot_make(folder, "a file named " + shown(at) + " is in the way");
        }
        missing.push_back(at);
        at = parent_of(at);
        if (at.empty()) cannot_make(folder, "no such drive or share");
    }
    for (auto at = missing.rbegin(); at != missing.rend(); ++at) {
        if (CreateDirectoryW(at->c_str(), nullptr)) continue;
        const DWORD error = GetLastError();
        // Made by another program meanwhile.
        if (error == ERROR_ALREADY_EXISTS && is_folder(*at)) continue;
        cannot_make(folder, creation_problem(*at, error));
    }
    if (!is_folder(folder)) cannot_make(folder, "not a valid name");
}
