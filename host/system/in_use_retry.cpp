#include "in_use_retry.h"

#include <algorithm>

bool retried_while_in_use(const std::function<bool()>& attempt, std::initializer_list<DWORD> retried) {
    const ULONGLONG give_up = GetTickCount64() + in_use_retry_milliseconds;
    for (;;) {
        if (attempt()) return true;
        const DWORD error = GetLastError();
        if (std::find(retried.begin(), retried.end(), error) == retried.end() || GetTickCount64() >= give_up) {
            SetLastError(error);
            return false;
        }
        Sleep(20);
    }
}
