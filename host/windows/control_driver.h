#pragma once
// Works a window's controls through the messages that a user's typing and clicking produce,
// so that the controls notify their dialog exactly as they would for a user.
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace control_driver {

// Replaces an edit's text; the edit reports the change to its dialog.
void set_text(HWND edit, std::string_view text);
// Clicks a button or check box. A disabled one ignores the click, as under the mouse: false.
bool click(HWND button);
// One step of an up-down control's arrow, as the arrow keys give it.
void step(HWND up_down, bool up);
// Selects one row of a list view, and only that row, as a click on it would.
void select_row(HWND list, int row);

std::string text(HWND control);
std::vector<std::string> row_texts(HWND list);
int selected_row(HWND list);  // -1 when none
bool is_checked(HWND button);
bool is_enabled(HWND control);

}  // namespace control_driver
