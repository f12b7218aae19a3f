/*
 * Converts the UTF-8 path to UTF-16 for SetCurrentDirectoryW and returns its result.
 */
#include "pfc/string_convert.h"
#include "shared.h"

BOOL uSetCurrentDirectory(const char* path) { return SetCurrentDirectoryW(pfc::utf16_from_utf8(path).c_str()); }
