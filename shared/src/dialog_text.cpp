/*
 * Reads, sets and sends dialog control texts as UTF-8 by converting around the wide Windows calls.
 */
#include <string>

#include "pfc/string_convert.h"
#include "shared.h"

namespace {
// Null becomes an empty text, so both callers below accept it.
std::wstring wide(const char* text) { return text ? pfc::utf16_from_utf8(text) : std::wstring(); }
}  // namespace

UINT uGetDlgItemText(HWND dialog, UINT id, pfc::string_base& out) {
    out.reset();
    HWND item = GetDlgItem(dialog, static_cast<int>(id));
    if (!item) return 0;
    // One more than the length, because GetWindowTextW counts the terminating zero in the size it
    // is given.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(item)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(item, text.data(), static_cast<int>(text.size()))));
    out = pfc::utf8_from_utf16(text);
    // Counts UTF-8 bytes, not characters: a lone euro sign gives 3.
    return static_cast<UINT>(out.get_length());
}

BOOL uSetDlgItemText(HWND dialog, UINT id, const char* text) {
    return SetDlgItemTextW(dialog, static_cast<int>(id), wide(text).c_str());
}

LRESULT uSendDlgItemMessageText(HWND dialog, UINT id, UINT message, WPARAM wparam, const char* text) {
    const std::wstring converted = wide(text);
    return SendDlgItemMessageW(dialog, static_cast<int>(id), message, wparam,
                               reinterpret_cast<LPARAM>(converted.c_str()));
}
