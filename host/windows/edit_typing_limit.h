#pragma once
// How much text a user can type or paste into an edit field that sets no limit of its own, as
// the fields of the preferences page are: the system's default for a new edit control (32,767
// characters by Windows' documents, 30,000 under Wine). A text put in by WM_SETTEXT may be
// longer, but no user of the page could have made it.
#include <cstddef>

// In UTF-16 units, as the control counts; asked of a hidden edit control of this process.
size_t edit_typing_limit();
