/*
 * Builds a frame window around one preferences page and fits the frame to the page. The frame
 * comes first because the page is created as its child, and its size is settled only once the
 * page's window can be measured. Closing the frame destroys it through DefWindowProcW, which is
 * how the window's open state ends without code here.
 */
#include "preferences_window.h"

#include <stdexcept>
#include <string>

#include "pfc/string_convert.h"

namespace {

constexpr wchar_t frame_class[] = L"velmarin_preferences_frame";
constexpr DWORD frame_style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

void register_frame_class() {
    WNDCLASSEXW window_class = {};
    window_class.cbSize = sizeof(window_class);
    window_class.lpfnWndProc = DefWindowProcW;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512) /* IDC_ARROW */);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    window_class.lpszClassName = frame_class;
    RegisterClassExW(&window_class);  // fails harmlessly when already registered
}

}  // namespace

preferences_window::preferences_window(preferences_page& page, HWND owner, bool visible) {
    register_frame_class();
    const std::wstring title = L"Preferences: " + pfc::utf16_from_utf8(page.get_name());
    m_frame = CreateWindowExW(WS_EX_DLGMODALFRAME, frame_class, title.c_str(), frame_style, CW_USEDEFAULT,
                              CW_USEDEFAULT, 400, 400, owner, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!m_frame) throw std::runtime_error("cannot create the preferences window");
    m_page = page.create(m_frame);
    if (!m_page) {
        // The destructor does not run for a constructor that throws, so the frame has to be
        // destroyed here.
        DestroyWindow(m_frame);
        throw std::runtime_error("the preferences page made no window");
    }

    RECT page_rect = {};
    GetWindowRect(m_page, &page_rect);
    RECT frame_rect = {0, 0, page_rect.right - page_rect.left, page_rect.bottom - page_rect.top};
    // Grows a client area of the page's size to the outer size. The left and top edges become
    // negative, so width and height must be taken as differences afterwards.
    AdjustWindowRectEx(&frame_rect, frame_style, FALSE, WS_EX_DLGMODALFRAME);
    SetWindowPos(m_frame, nullptr, 0, 0, frame_rect.right - frame_rect.left, frame_rect.bottom - frame_rect.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(m_page, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (visible) {
        ShowWindow(m_frame, SW_SHOWNORMAL);
        UpdateWindow(m_frame);
    }
}

preferences_window::~preferences_window() {
    // The user may have closed the frame already.
    if (IsWindow(m_frame)) DestroyWindow(m_frame);
}
