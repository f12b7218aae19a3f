/*
 * Stands in for the few Windows calls that the fuzzed code makes, on top of the standard C++
 * library. Lowering a buffer and comparing in natural order both go through in_case, so they
 * follow the same letter map. The processor calls answer from the hardware thread count. The only
 * state is the last error, kept per thread and changed by SetLastError alone.
 */
#include <shlwapi.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <thread>

namespace {

thread_local DWORD t_last_error = 0;

// A basic-plane code unit that is no surrogate maps as the C library maps it; the rest stays.
wchar_t in_case(wchar_t unit, bool lower) {
    if (unit >= 0xD800 && unit <= 0xDFFF) return unit;
    const wint_t mapped = lower ? std::towlower(wint_t(unit)) : std::towupper(wint_t(unit));
    // A mapping that leaves the basic plane or lands on a surrogate is dropped, so one unit stays
    // one unit.
    return mapped <= 0xFFFF && !(mapped >= 0xD800 && mapped <= 0xDFFF) ? wchar_t(mapped) : unit;
}

DWORD map_case(wchar_t* text, DWORD length, bool lower) {
    for (DWORD i = 0; i < length; ++i) text[i] = in_case(text[i], lower);
    return length;
}

bool is_digit(wchar_t c) { return c >= L'0' && c <= L'9'; }

}  // namespace

BOOL IsEqualGUID(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }

DWORD GetLastError() { return t_last_error; }
void SetLastError(DWORD error) { t_last_error = error; }

DWORD CharLowerBuffW(wchar_t* text, DWORD length) { return map_case(text, length, true); }
DWORD CharUpperBuffW(wchar_t* text, DWORD length) { return map_case(text, length, false); }

HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(intptr_t(-1)); }

BOOL GetProcessAffinityMask(HANDLE, DWORD_PTR* process_mask, DWORD_PTR* system_mask) {
    // hardware_concurrency may answer 0 when it cannot tell, hence at least 1; the upper bound is
    // the number of bits in the mask.
    const unsigned processors =
        std::max(1u, std::min(std::thread::hardware_concurrency(), 8u * unsigned(sizeof(DWORD_PTR))));
    // Shifting by the type's full width is undefined, so that mask is written out; 4 processors
    // give (1 << 4) - 1 = 0xF.
    const DWORD_PTR all = processors == 8 * sizeof(DWORD_PTR) ? ~DWORD_PTR(0) : (DWORD_PTR(1) << processors) - 1;
    *process_mask = *system_mask = all;
    return TRUE;
}

void GetSystemInfo(SYSTEM_INFO* info) {
    info->dwNumberOfProcessors = std::max(1u, std::thread::hardware_concurrency());
}

// Runs of digits by their value, every other code unit by its lower case; texts that differ only
// in letter case or in leading zeros are equal.
int StrCmpLogicalW(const wchar_t* a, const wchar_t* b) {
    while (*a && *b) {
        if (is_digit(*a) && is_digit(*b)) {
            const wchar_t* a_end = a;
            const wchar_t* b_end = b;
            while (is_digit(*a_end)) ++a_end;
            while (is_digit(*b_end)) ++b_end;
            // Leading zeros are skipped but the last digit stays, so 000 becomes 0. After that the
            // longer run is the larger number (9 before 10), and no integer is built that a long
            // run could overflow.
            const wchar_t* a_value = a;
            const wchar_t* b_value = b;
            while (a_value + 1 < a_end && *a_value == L'0') ++a_value;
            while (b_value + 1 < b_end && *b_value == L'0') ++b_value;
            if (a_end - a_value != b_end - b_value) return a_end - a_value < b_end - b_value ? -1 : 1;
            for (; a_value < a_end; ++a_value, ++b_value)
                if (*a_value != *b_value) return *a_value < *b_value ? -1 : 1;
            a = a_end;
            b = b_end;
            continue;
        }
        const wchar_t x = in_case(*a, true), y = in_case(*b, true);
        if (x != y) return x < y ? -1 : 1;
        ++a;
        ++b;
    }
    if (*a || *b) return *a ? 1 : -1;
    return 0;
}
