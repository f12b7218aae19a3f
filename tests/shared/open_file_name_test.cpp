// The open-file dialog: answered in advance, and the real dialog driven from another thread.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "pfc/string_convert.h"
#include "shared.h"

namespace {

constexpr const char* exe_filter = "Executables (*.exe)|*.exe|All files (*.*)|*.*";
constexpr const char* dialog_title = "Please select service path";

BOOL ask(pfc::string_base& out) {
    return uGetOpenFileName(nullptr, exe_filter, 2048, "*.exe", dialog_title, nullptr, out, FALSE);
}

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

std::wstring exe_path() {
    wchar_t buffer[MAX_PATH];
    GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    return buffer;
}

}  // namespace

TEST(open_file_name, preset_answers_the_next_calls_in_order) {
    uGetOpenFileName_preset("C:\\Tools\\first.exe");
    uGetOpenFileName_preset(nullptr);
    uGetOpenFileName_preset("C:\\Tools\\\xE2\x99\xAB.exe");

    pfc::string8 out;
    EXPECT_EQ(ask(out), TRUE);
    EXPECT_EQ(out.str(), "C:\\Tools\\first.exe");
    EXPECT_EQ(ask(out), FALSE);
    EXPECT_EQ(out.str(), "C:\\Tools\\first.exe") << "a cancel leaves the text";
    EXPECT_EQ(ask(out), TRUE);
    EXPECT_EQ(out.str(), "C:\\Tools\\\xE2\x99\xAB.exe");
}

TEST(open_file_name, real_dialog_gives_the_chosen_file) {
    static std::wstring chosen;
    chosen = exe_path();
    pfc::string8 out;
    BOOL answer;
    std::wstring title, file_type;
    {
        dialog_driver driver(GetCurrentThreadId(), [](HWND dialog) {
            SetDlgItemTextW(dialog, 0x47c, chosen.c_str());  // the file-name box
            SetDlgItemTextW(dialog, 0x480, chosen.c_str());
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        });
        answer = ask(out);
        title = driver.title;
        file_type = driver.file_type;
    }
    EXPECT_EQ(answer, TRUE);
    EXPECT_EQ(pfc::utf16_from_utf8(out.str()), chosen);
    EXPECT_EQ(title, L"Please select service path");
    EXPECT_EQ(file_type, L"Executables (*.exe)");
}

TEST(open_file_name, real_dialog_cancelled) {
    pfc::string8 out("before");
    BOOL answer;
    {
        dialog_driver driver(GetCurrentThreadId(), [](HWND dialog) { PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0); });
        answer = ask(out);
    }
    EXPECT_EQ(answer, FALSE);
    EXPECT_EQ(out.str(), "before");
}
