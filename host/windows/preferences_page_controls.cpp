#include "preferences_page_controls.h"

// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <stdexcept>
#include <string>

#include "pfc/string_convert.h"

namespace {

HWND child_by_caption(HWND page, const wchar_t* caption) {
    for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t text[128] = {};
        GetWindowTextW(child, text, 128);
        if (wcscmp(text, caption) == 0) return child;
    }
    throw std::runtime_error("the page has no control \"" + pfc::utf8_from_utf16(caption) + "\"");
}

HWND child_by_class(HWND page, const wchar_t* class_name) {
    for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[64] = {};
        GetClassNameW(child, name, 64);
        if (_wcsicmp(name, class_name) == 0) return child;
    }
    throw std::runtime_error("the page has no " + pfc::utf8_from_utf16(class_name));
}

// The control that follows a caption in tab order: the edit that the caption names.
HWND child_after_caption(HWND page, const wchar_t* caption) {
    HWND next = GetWindow(child_by_caption(page, caption), GW_HWNDNEXT);
    if (!next) throw std::runtime_error("nothing follows \"" + pfc::utf8_from_utf16(caption) + "\"");
    return next;
}

}  // namespace

preferences_page_controls find_preferences_page_controls(HWND page) {
    preferences_page_controls c;
    c.list = child_by_class(page, WC_LISTVIEWW);
    c.label = child_after_caption(page, L"Label:");
    c.path = child_after_caption(page, L"Path:");
    c.pattern = child_after_caption(page, L"Album grouping pattern:");
    c.filter = child_after_caption(page, L"Filter(Query Syntax):");
    c.thread_count = child_after_caption(page, L"Thread count (0 = auto detect):");
    c.thread_arrows = child_by_class(page, UPDOWN_CLASSW);
    c.minimize = child_by_caption(page, L"Minimize window");
    c.wait = child_by_caption(page, L"Wait process");
    c.reload = child_by_caption(page, L"Reload info when finished");
    c.new_button = child_by_caption(page, L"New");
    c.remove = child_by_caption(page, L"Remove");
    c.move_up = child_by_caption(page, L"Move up");
    c.move_down = child_by_caption(page, L"Move down");
    c.browse = child_by_caption(page, L"...");
    return c;
}
