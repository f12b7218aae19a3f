#pragma once
// The real open-file dialog, answered from another thread as a user would answer it.
#include <windows.h>

#include <string>
#include <thread>

// Finds the dialog that the given thread shows and answers it; gives up after a minute, closing
// whatever it found, so that a test fails instead of hanging.
class dialog_driver {
public:
    using action = void (*)(HWND dialog);

    dialog_driver(DWORD dialog_thread, action answer)
        : m_thread([this, dialog_thread, answer] { drive(dialog_thread, answer); }) {}
    ~dialog_driver() { m_thread.join(); }
    dialog_driver(const dialog_driver&) = delete;
    dialog_driver& operator=(const dialog_driver&) = delete;

    std::wstring title;
    std::wstring file_type;

private:
    static BOOL CALLBACK find_dialog(HWND window, LPARAM found) {
        wchar_t window_class[32] = {};
        GetClassNameW(window, window_class, 32);
        if (std::wstring(window_class) != L"#32770" || !IsWindowVisible(window)) return TRUE;
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }

    void drive(DWORD dialog_thread, action answer) {
        HWND dialog = nullptr;
        for (int attempt = 0; attempt < 600 && !dialog; ++attempt) {
            EnumThreadWindows(dialog_thread, find_dialog, reinterpret_cast<LPARAM>(&dialog));
            if (!dialog) Sleep(100);
        }
        if (!dialog) return;
        wchar_t text[256] = {};
        GetWindowTextW(dialog, text, 256);
        title = text;
        // the file-type box of the explorer-style dialog
        GetDlgItemTextW(dialog, 0x470, text, 256);
        file_type = text;
        answer(dialog);
    }

    std::thread m_thread;
};
