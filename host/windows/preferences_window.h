#pragma once
// The host's preferences window, reduced to one page: a top-level window titled
// "Preferences: NAME" that holds the page's window as its child, sized to fit it.
#include <windows.h>

#include "sdk/preferences_page.h"

class preferences_window {
public:
    // Throws std::runtime_error when the page makes no window.
    preferences_window(preferences_page& page, HWND owner, bool visible);
    // Destroys the page's window with the frame; the page is not told.
    ~preferences_window();
    preferences_window(const preferences_window&) = delete;
    preferences_window& operator=(const preferences_window&) = delete;

    HWND frame() const { return m_frame; }
    HWND page() const { return m_page; }
    // False once the user closed the window.
    bool is_open() const { return IsWindow(m_frame) != FALSE; }

private:
    HWND m_frame = nullptr;
    HWND m_page = nullptr;
};
