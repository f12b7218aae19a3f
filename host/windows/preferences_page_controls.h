#pragma once
// The controls of the component's preferences page, found as a user finds them: by their
// captions, and an edit by the caption in front of it. Works on a page of another process too.
#include <windows.h>

struct preferences_page_controls {
    HWND list, label, path, pattern, filter, thread_count, thread_arrows;
    HWND minimize, wait, reload;
    HWND new_button, remove, move_up, move_down, browse;
};

// Throws std::runtime_error naming a control that the page lacks.
preferences_page_controls find_preferences_page_controls(HWND page);
