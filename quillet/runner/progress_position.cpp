/*
 * Scales finished groups to the bar: 1 of 3 gives 1666; count must not be 0.
 */
#include "runner/progress_position.h"

#include "sdk/threaded_process.h"

uint32_t progress_position(uint32_t done, uint32_t count) {
    return static_cast<uint32_t>(uint64_t{done} * threaded_process_status::progress_max / count);
}
