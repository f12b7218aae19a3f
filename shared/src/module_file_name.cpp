#include <string>

#include "pfc/string_convert.h"
#include "shared.h"

BOOL uGetModuleFileName(HMODULE module, pfc::string_base& out) {
    // Windows truncates silently: grow until the answer is shorter than the buffer.
    for (DWORD size = MAX_PATH; size <= 0x10000; size *= 2) {
        std::wstring buffer(size, L'\0');
        const DWORD length = GetModuleFileNameW(module, buffer.data(), size);
        if (length == 0) return FALSE;
        if (length < size) {
            buffer.resize(length);
            out = pfc::utf8_from_utf16(buffer);
            return TRUE;
        }
    }
    return FALSE;
}
