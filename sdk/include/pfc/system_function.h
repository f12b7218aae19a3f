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

namespace pfc {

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
        const HMODULE library = LoadLibraryExW(m_library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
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
