#pragma once
// A real top-level window with child controls, destroyed with the object.
#include <windows.h>

class test_window {
public:
    test_window()
        : m_window(CreateWindowExW(0, L"STATIC", L"test window", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                                   GetModuleHandleW(nullptr), nullptr)) {}
    ~test_window() {
        if (m_window) DestroyWindow(m_window);
    }
    test_window(const test_window&) = delete;
    test_window& operator=(const test_window&) = delete;

    HWND get() const { return m_window; }
    // A child control that dies with the window.
    HWND add_child(const wchar_t* window_class, UINT id, DWORD style = 0) {
        return CreateWindowExW(0, window_class, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, 200, 20, m_window,
                               reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    }

private:
    HWND m_window;
};
