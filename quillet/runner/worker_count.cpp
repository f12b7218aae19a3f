#include "runner/worker_count.h"

#include <algorithm>

#include "config/thread_count_in_effect.h"
#include "threads/usable_processors.h"

namespace {

uint32_t within_worker_limits(uint32_t usable_processors) {
    return std::clamp<uint32_t>(usable_processors, 1, most_threads);
}

}  // namespace

uint32_t automatic_worker_count(std::optional<uint64_t> process_affinity_mask, uint32_t processors) {
    return within_worker_limits(usable_processor_count(process_affinity_mask, processors));
}

uint32_t worker_count(uint32_t thread_count) {
    return thread_count != 0 ? thread_count_in_effect(thread_count) : within_worker_limits(usable_processor_count());
}
