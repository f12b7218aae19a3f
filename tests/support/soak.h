#pragma once
// The reliability campaigns run short in the test suite and long under scripts/soak.sh, which
// sets VELMARIN_SOAK=1.
#include <windows.h>

inline bool soaking() {
    char value[4] = {};
    return GetEnvironmentVariableA("VELMARIN_SOAK", value, sizeof value) == 1 && value[0] == '1';
}
