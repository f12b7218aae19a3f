#include "threads/usable_processors.h"

#include <windows.h>

#include <algorithm>
#include <bit>

uint32_t usable_processor_count(std::optional<uint64_t> process_affinity_mask, uint32_t machine_processors) {
    const uint32_t in_mask =
        process_affinity_mask ? static_cast<uint32_t>(std::popcount(static_cast<uint32_t>(*process_affinity_mask))) : 0;
    // A process runs on some processor, so a mask without one tells nothing: Windows answers zero
    // masks for a process whose threads span processor groups, on its largest machines.
    return std::max<uint32_t>(in_mask != 0 ? in_mask : machine_processors, 1);
}

uint32_t usable_processor_count() {
    std::optional<uint64_t> mask;
    DWORD_PTR process_mask = 0, system_mask = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process_mask, &system_mask)) mask = process_mask;
    SYSTEM_INFO info = {};
    GetSystemInfo(&info);
    return usable_processor_count(mask, info.dwNumberOfProcessors);
}
