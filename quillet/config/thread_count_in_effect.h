#pragma once
// The range of a service's thread count. The page offers 0 to most_threads; a stored count above
// it (a configuration written elsewhere or damaged) stays stored as it is, so that a
// configuration nobody changed is written back unchanged, and takes effect as most_threads.
#include <algorithm>
#include <cstdint>

inline constexpr uint32_t most_threads = 32;

// 0 stays 0: one worker per usable processor.
constexpr uint32_t thread_count_in_effect(uint32_t stored) { return std::min(stored, most_threads); }
