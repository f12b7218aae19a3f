#include "track_key_index.h"

#include <cstring>

uint32_t track_key_index::hash(std::string_view location, uint32_t subsong) {
    // Eight bytes a step: locations are long, and every row of a load is hashed.
    constexpr uint64_t multiplier = 0x9E3779B97F4A7C15ull;
    uint64_t value = (location.size() + uint64_t{subsong} * multiplier) ^ 0x243F6A8885A308D3ull;
    const auto mix = [&](uint64_t word) {
        value = (value ^ word) * multiplier;
        value ^= value >> 29;
    };
    size_t i = 0;
    for (; i + 8 <= location.size(); i += 8) {
        uint64_t word = 0;
        std::memcpy(&word, location.data() + i, 8);
        mix(word);
    }
    uint64_t tail = 0;
    std::memcpy(&tail, location.data() + i, location.size() - i);
    mix(tail);
    mix(subsong);
    return static_cast<uint32_t>(value ^ (value >> 32));
}

// The instruction comes with SSE, which every processor that runs a current Windows has; the
// build's baseline is older.
__attribute__((target("sse"))) void track_key_index::prefetch(uint32_t key_hash) const {
    if (!m_slots.empty()) __builtin_prefetch(&m_slots[start_of(key_hash)]);
}

void track_key_index::reserve(size_t count) {
    size_t slot_count = 1024;
    while (4 * count > 3 * slot_count) slot_count *= 2;
    if (slot_count > m_slots.size()) grow(slot_count);
}

void track_key_index::grow(size_t slot_count) {
    std::vector<slot> old(slot_count);
    old.swap(m_slots);
    m_shift = 32;
    for (size_t size = m_slots.size(); size > 1; size /= 2) --m_shift;
    for (const slot& moved : old) {
        if (moved.row_after == 0) continue;
        size_t at = start_of(moved.hash);
        while (m_slots[at].row_after != 0) at = next(at);
        m_slots[at] = moved;
    }
}
