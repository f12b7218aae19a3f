#pragma once
// A function of a Windows system library, found on its first call instead of imported. A process
// that never calls it never maps the library, nor what that library loads in turn (comdlg32
// brings shell32, ole32 brings combase and rpcrt4), so it starts sooner and holds less. Under
// Wine it also keeps launches cheap: every CreateProcessW forks the launching process, and each
// library mapped makes every launch slower. Once found, the library stays loaded for the
// process's life, as an imported one would: a dialog's library may leave windows and threads
// behind that run its code.
#include <windows.h>

#include <atomic>
#include <cwchar>

namespace pfc {

// A library of the system folder by its file name alone, named by its full path there; its own
// imports are looked for in that folder first.
inline HMODULE load_from_system_folder(const wchar_t* name) noexcept {
    wchar_t path[MAX_PATH];
    const UINT folder = GetSystemDirectoryW(path, MAX_PATH);
    if (folder == 0) return nullptr;
    const size_t length = wcslen(name);
    if (folder + 1 + length >= MAX_PATH) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return nullptr;
    }
    path[folder] = L'\\';
    wmemcpy(path + folder + 1, name, length + 1);
    return LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

// LOAD_LIBRARY_SEARCH_SYSTEM32 keeps the library's own imports in the system folder as well, but
// Windows 7 knows the flag only with update KB2533623 and refuses it without
// (ERROR_INVALID_PARAMETER); the full path serves there.
inline HMODULE load_system_library(const wchar_t* name) noexcept {
    if (const HMODULE library = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) return library;
    if (GetLastError() != ERROR_INVALID_PARAMETER) return nullptr;
    return load_from_system_folder(name);
}

template <typename Function>
class system_function {
public:
    constexpr system_function(const wchar_t* library, const char* name) noexcept : m_library(library), m_name(name) {}
    system_function(const system_function&) = delete;
    system_function& operator=(const system_function&) = delete;

    // The function, or nullptr when the library or the function cannot be had (GetLastError says
    // why). Only the system folder is searched: a library of that name beside the program is not
    // the system's.
    Function* get() noexcept {
        if (Function* known = m_function.load(std::memory_order_acquire)) return known;
        const HMODULE library = load_system_library(m_library);
        if (!library) return nullptr;
        auto* found = reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(library, m_name)));
        if (!found) {
            FreeLibrary(library);  // leaves GetProcAddress's reason in place
            return nullptr;
        }
        // Two first calls at once load the library twice; both references stay, as said above.
        m_function.store(found, std::memory_order_release);
        return found;
    }

private:
    const wchar_t* const m_library;
    const char* const m_name;
    std::atomic<Function*> m_function{nullptr};
};

}  // namespace pfc
