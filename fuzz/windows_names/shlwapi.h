#pragma once
// StrCmpLogicalW for the native fuzz build: natural order, a run of digits by its value, other
// characters ignoring letter case (windows_names.cpp).
#include "windows.h"

int StrCmpLogicalW(const wchar_t* a, const wchar_t* b);
