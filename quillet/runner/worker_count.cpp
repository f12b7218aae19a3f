#include "runner/worker_count.h"

#include <windows.h>

#include <algorithm>
#include <bit>

uint32_t automatic_worker_count(std::optional<uint64_t> process_affinity_mask, uint32_t processors) {
    const uint32_t count = process_affinity_mask
                               ? static_cast<uint32_t>(std::popcount(static_cast<uint32_t>(*process_affinity_mask)))
                               : processors;
    return std::clamp<uint32_t>(count, 1, 32);
}

uint32_t worker_count(uint32_t thread_count) {
    if (thread_count != 0) return thread_count;
    DWORD_PTR process_mask = 0, system_mask = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process_mask, &system_mask))
        return automatic_worker_count(process_mask, 0);
    SYSTEM_INFO info = {};
    GetSystemInfo(&info);
    return automatic_worker_count(std::nullopt, info.dwNumberOfProcessors);
}
