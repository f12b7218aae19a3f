/*
 * Counts the processors in this process's affinity mask, or answers 1 when it can't be read or is
 * empty.
 */
#include <windows.h>

#include <bit>

#include "sdk/for_each_block.h"

size_t usable_processor_count() {
    DWORD_PTR process_mask = 0, system_mask = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process_mask, &system_mask) || process_mask == 0) return 1;
    return static_cast<size_t>(std::popcount(process_mask));
}
