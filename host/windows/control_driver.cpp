/*
 * Drives and reads standard Windows controls by sending them messages, each call returning once
 * the control has handled its message. Text is UTF-8 for callers and UTF-16 towards Windows,
 * converted at this boundary. The functions keep no state, so a caller may combine them in any
 * order.
 */
#include "control_driver.h"

#include <commctrl.h>

#include "pfc/string_convert.h"

namespace control_driver {

void set_text(HWND edit, std::string_view text) {
    const std::wstring wide = pfc::utf16_from_utf8(text);
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

bool click(HWND button) {
    // A sent message reaches even a disabled window, so the refusal has to be made here.
    if (!IsWindowEnabled(button)) return false;
    SendMessageW(button, BM_CLICK, 0, 0);
    return true;
}

void step(HWND up_down, bool up) {
    const WPARAM key = up ? VK_UP : VK_DOWN;
    SendMessageW(up_down, WM_KEYDOWN, key, 1);
    SendMessageW(up_down, WM_KEYUP, key, static_cast<LPARAM>(1u | 0xC0000000u));  // repeat 1, was down, released
}

void select_row(HWND list, int row) {
    LVITEMW item = {};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
}

std::string text(HWND control) {
    // One more character than the reported length leaves room for the terminator; the count
    // actually copied then sets the final size.
    std::wstring wide(static_cast<size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    wide.resize(static_cast<size_t>(GetWindowTextW(control, wide.data(), static_cast<int>(wide.size()))));
    return pfc::utf8_from_utf16(wide);
}

std::vector<std::string> row_texts(HWND list) {
    std::vector<std::string> rows;
    const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
        // LVM_GETITEMTEXTW answers the length it copied; a full buffer may mean a longer text.
        std::wstring buffer(256, L'\0');
        for (;;) {
            LVITEMW item = {};
            item.iSubItem = 0;
            item.pszText = buffer.data();
            item.cchTextMax = static_cast<int>(buffer.size());
            const auto length =
                static_cast<size_t>(SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item)));
            // With 256 characters of room, 254 copied proves the text complete, while 255 may be a
            // cut, so the row is read again with 512.
            if (length + 1 < buffer.size()) {
                buffer.resize(length);
                break;
            }
            buffer.assign(buffer.size() * 2, L'\0');
        }
        rows.push_back(pfc::utf8_from_utf16(buffer));
    }
    return rows;
}

int selected_row(HWND list) {
    // Starting from -1 searches from the first row on, so the topmost selected row is the answer.
    return static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// The third state of a three-state box counts as not checked.
bool is_checked(HWND button) { return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }
bool is_enabled(HWND control) { return IsWindowEnabled(control) != FALSE; }

}  // namespace control_driver
