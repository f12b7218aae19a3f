#pragma once
// How many workers a run starts.
#include <cstdint>

// thread_count itself, unless it is 0: then one per processor that the process may run on.
uint32_t worker_count(uint32_t thread_count);
