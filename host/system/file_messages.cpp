#include "file_messages.h"

#include "pfc/string_convert.h"

std::string system_words(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring words = length ? std::wstring(text, length) : L"error " + std::to_wstring(error);
    if (text) LocalFree(text);
    while (!words.empty() && (words.back() == L'\n' || words.back() == L'\r' || words.back() == L'.')) words.pop_back();
    if (!words.empty() && words[0] >= L'A' && words[0] <= L'Z') words[0] = wchar_t(words[0] - L'A' + L'a');
    return pfc::utf8_from_utf16(words);
}

std::wstring join_user_path(const std::wstring& folder, const std::wstring& name) {
    if (folder.empty()) return name;
    const bool forward = folder.find(L'/') != std::wstring::npos && folder.find(L'\\') == std::wstring::npos;
    const wchar_t last = folder.back();
    if (last == L'/' || last == L'\\') return folder + name;
    return folder + (forward ? L'/' : L'\\') + name;
}

bool is_folder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string file_problem(const std::wstring& path, DWORD error) {
    const std::string shown = pfc::utf8_from_utf16(path);
    if (is_folder(path)) return shown + " is a folder";
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
            return shown + ": file not found";
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_DIRECTORY:
            return shown + ": no such folder";
        case ERROR_ACCESS_DENIED:
            return shown + ": access denied";
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return shown + ": in use by another program";
        case ERROR_WRITE_PROTECT:
            return shown + ": the disk is write-protected";
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return shown + ": the disk is full";
        default:
            return shown + ": " + system_words(error);
    }
}
