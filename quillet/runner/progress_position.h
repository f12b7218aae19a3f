#pragma once
// Where the progress bar of a run stands.
#include <cstdint>

// done of count groups on the host's scale of 0 to 5000, the remainder dropped; the product is
// taken in 64 bits, so that any count of groups fits.
uint32_t progress_position(uint32_t done, uint32_t count);
