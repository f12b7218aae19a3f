#pragma once
// The real open-file dialog, answered from another thread as a user would answer it.
#include <windows.h>

#include <functional>
#include <string>
#include <thread>

// Finds the dialog that the given thread shows and answers it with action, on a thread of its
// own; it looks for a minute.
class dialog_driver {
public:
    using action = std::function<void(HWND dialog)>;

    dialog_driver(DWORD dialog_thread, action answer)
        : m_thread([this, dialog_thread, answer = std::move(answer)] { drive(dialog_thread, answer); }) {}
    ~dialog_driver() { m_thread.join(); }
    dialog_driver(const dialog_driver&) = delete;
    dialog_driver& operator=(const dialog_driver&) = delete;

    // What a user does who types file's full path and clicks OK.
    static void choose(HWND dialog, const std::wstring& file) {
        SetDlgItemTextW(dialog, 0x47c, file.c_str());  // the file-name box
        SetDlgItemTextW(dialog, 0x480, file.c_str());
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    }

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

    void drive(DWORD dialog_thread, const action& answer) {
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
