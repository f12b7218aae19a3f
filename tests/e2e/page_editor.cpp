// page_editor.exe MARKER ACTION...: works the preferences page of a running host.exe from
// another process, as its user would with the mouse and keyboard: through window messages to
// the page's controls. The page is the one whose Label field begins with MARKER, so that the
// windows of other tests running beside it are left alone.
//   new                      click New
//   label TEXT, path TEXT    type TEXT into Label or Path, in place of its text
//   wait on|off              tick or clear Wait process
// Exit status 0 once every action was taken (the page has handled it), 1 with a line on
// standard error when no such page is open or an action is unknown.
#include <windows.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "control_driver.h"
#include "pfc/string_convert.h"
#include "preferences_page_controls.h"

namespace {

// The text of an edit of another process: WM_GETTEXT is carried across, GetWindowText is not.
std::wstring edit_text(HWND edit) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(edit, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length)) return {};
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(edit, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                             5000, &copied))
        return {};
    text.resize(copied);
    return text;
}

BOOL CALLBACK add_window(HWND window, LPARAM found) {
    wchar_t title[64] = {};
    GetWindowTextW(window, title, 64);
    if (wcscmp(title, L"Preferences: Velmarin") == 0) reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
    return TRUE;
}

preferences_page_controls page_marked(const std::wstring& marker) {
    std::vector<HWND> frames;
    EnumWindows(add_window, reinterpret_cast<LPARAM>(&frames));
    for (HWND frame : frames) {
        try {
            const preferences_page_controls controls = find_preferences_page_controls(GetWindow(frame, GW_CHILD));
            if (edit_text(controls.label).starts_with(marker)) return controls;
        } catch (const std::runtime_error&) {
            // a window closing as it was looked at
        }
    }
    throw std::runtime_error("no preferences page whose label begins with " + pfc::utf8_from_utf16(marker));
}

void perform(const preferences_page_controls& page, const std::vector<std::string>& words) {
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        const bool has_argument = i + 1 < words.size();
        if (word == "new") {
            control_driver::click(page.new_button);
        } else if (word == "label" && has_argument) {
            control_driver::set_text(page.label, words[++i]);
        } else if (word == "path" && has_argument) {
            control_driver::set_text(page.path, words[++i]);
        } else if (word == "wait" && has_argument) {
            if (control_driver::is_checked(page.wait) != (words[++i] == "on")) control_driver::click(page.wait);
        } else {
            throw std::runtime_error("unknown action " + word);
        }
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fputs("usage: page_editor.exe MARKER ACTION...\n", stderr);
        return 1;
    }
    std::vector<std::string> words;
    for (int i = 2; i < argc; ++i) words.push_back(pfc::utf8_from_utf16(argv[i]));
    try {
        perform(page_marked(argv[1]), words);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "page_editor: %s\n", error.what());
        return 1;
    }
}
