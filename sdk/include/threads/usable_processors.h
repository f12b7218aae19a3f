#pragma once
// How many processors this process may run on: what sizes every pool of threads, the host's and
// the component's.
#include <cstdint>
#include <optional>

// The set bits among the lowest 32 of the process affinity mask (all that a 32-bit process has);
// where the mask cannot be read or has none of them set, every processor of the machine. At
// least 1.
uint32_t usable_processor_count();

// The same count from what the system answered: the mask, nullopt where it could not be read,
// and the machine's number of processors.
uint32_t usable_processor_count(std::optional<uint64_t> process_affinity_mask, uint32_t machine_processors);
