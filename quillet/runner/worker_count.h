#pragma once
// How many workers a run starts.
#include <cstdint>
#include <optional>

// thread_count itself up to 32, unless it is 0: then one per processor that the process may run on.
uint32_t worker_count(uint32_t thread_count);

// The count for thread_count 0 from what the system answered: the set bits among the lowest 32
// of the process affinity mask, or, where the mask could not be read or has none of them set,
// the number of processors; at least 1 and at most 32 either way.
uint32_t automatic_worker_count(std::optional<uint64_t> process_affinity_mask, uint32_t processors);
