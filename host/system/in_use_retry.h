#pragma once
// A file that another program holds open without sharing it (a virus scanner, a backup, an editor
// saving) is let go within moments: an open or a rename that meets it is tried again for a while
// before it fails.
#include <windows.h>

#include <functional>
#include <initializer_list>

// How long the attempts go on.
constexpr DWORD in_use_retry_milliseconds = 2000;

// Calls attempt until it succeeds or fails with an error not among retried (GetLastError after
// it), or the time is up; answers the last attempt's result, with its error left in GetLastError.
bool retried_while_in_use(const std::function<bool()>& attempt,
                          std::initializer_list<DWORD> retried = {ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION});
