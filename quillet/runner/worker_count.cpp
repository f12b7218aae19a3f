#include "runner/worker_count.h"

#include <windows.h>

#include <algorithm>
#include <bit>

namespace {

uint32_t usable_processors() {
    DWORD_PTR process_mask = 0, system_mask = 0;
    uint32_t count;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process_mask, &system_mask)) {
        count = static_cast<uint32_t>(std::popcount(static_cast<uint32_t>(process_mask)));
    } else {
        SYSTEM_INFO info = {};
        GetSystemInfo(&info);
        count = info.dwNumberOfProcessors;
    }
    return std::clamp<uint32_t>(count, 1, 32);
}

}  // namespace

uint32_t worker_count(uint32_t thread_count) { return thread_count != 0 ? thread_count : usable_processors(); }
