#pragma once
// The host's progress dialog of a running job, found among the main thread's windows by its
// title, and its abort button pressed as a user would.
#include <windows.h>

#include <string>

namespace progress_window_search {
struct wanted {
    const wchar_t* title;
    HWND found = nullptr;
};
inline BOOL CALLBACK visit(HWND window, LPARAM parameter) {
    auto& w = *reinterpret_cast<wanted*>(parameter);
    wchar_t text[64] = {};
    GetWindowTextW(window, text, 64);
    if (std::wstring(text) != w.title || !GetDlgItem(window, IDCANCEL)) return TRUE;
    w.found = window;
    return FALSE;
}
}  // namespace progress_window_search

inline HWND progress_window(const wchar_t* title = L"Velmarin") {
    progress_window_search::wanted w{title};
    EnumThreadWindows(GetCurrentThreadId(), progress_window_search::visit, reinterpret_cast<LPARAM>(&w));
    return w.found;
}

inline void press_abort(HWND dialog) { SendMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0); }
