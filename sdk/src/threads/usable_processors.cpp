/*
 * Picks a processor count from the process's affinity mask or, when Windows doesn't give one, from
 * the machine's processor number. The choice is apart from the Windows calls, so it can be run
 * with given values.
 */
#include "threads/usable_processors.h"

#include <windows.h>

#include <algorithm>
#include <bit>

uint32_t usable_processor_count(std::optional<uint64_t> process_affinity_mask, uint32_t machine_processors) {
    const uint32_t count = process_affinity_mask
                               ? static_cast<uint32_t>(std::popcount(static_cast<uint32_t>(*process_affinity_mask)))
                               : machine_processors;
    // A mask without bits would give 0; callers get at least 1.
    return std::max<uint32_t>(count, 1);
}

uint32_t usable_processor_count() {
    DWORD_PTR process_mask = 0, system_mask = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process_mask, &system_mask))
        return usable_processor_count(process_mask, 0);
    SYSTEM_INFO info = {};
    GetSystemInfo(&info);
    return usable_processor_count(std::nullopt, info.dwNumberOfProcessors);
}
