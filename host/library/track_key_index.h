#pragma once
// A library's rows by location and subsong. It holds only a hash and the row number of each, in
// one open table: the rows keep the locations, which a million keys of their own would hold
// again. Rows whose hashes meet are told apart by asking for their keys (same_key, row_key).
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

class track_key_index {
public:
    static uint32_t hash(std::string_view location, uint32_t subsong);
    // Room for this many keys: the table then does not grow while they are added.
    void reserve(size_t count);
    // Begins to read the slot where a key of this hash goes. The table of a large library is far
    // larger than the processor's caches, and a load adds its keys one after another.
    void prefetch(uint32_t key_hash) const;

    // The row with the same location and subsong as row already, with nothing added; nullopt once
    // added. same_key(other) tells whether another row has them: it is asked only of rows whose
    // keys have the same hash.
    template <typename SameKey>
    std::optional<size_t> add(uint32_t key_hash, size_t row, const SameKey& same_key) {
        if (4 * (m_count + 1) > 3 * m_slots.size()) grow(std::max<size_t>(1024, 2 * m_slots.size()));
        for (size_t at = start_of(key_hash);; at = next(at)) {
            slot& here = m_slots[at];
            if (here.row_after == 0) {
                here = {key_hash, static_cast<uint32_t>(row + 1)};
                ++m_count;
                return std::nullopt;
            }
            if (here.hash == key_hash && same_key(here.row_after - 1)) return here.row_after - 1;
        }
    }

    template <typename RowKey>
    std::optional<size_t> find(std::string_view location, uint32_t subsong, const RowKey& row_key) const {
        if (m_slots.empty()) return std::nullopt;
        const uint32_t key_hash = hash(location, subsong);
        for (size_t at = start_of(key_hash);; at = next(at)) {
            const slot& here = m_slots[at];
            if (here.row_after == 0) return std::nullopt;
            if (here.hash == key_hash && row_key(here.row_after - 1) == std::pair{location, subsong})
                return here.row_after - 1;
        }
    }

private:
    struct slot {
        uint32_t hash = 0;
        uint32_t row_after = 0;  // the row plus one; 0: free
    };

    // Fibonacci hashing: the slot depends on every bit of the hash.
    size_t start_of(uint32_t key_hash) const { return (key_hash * 0x9E3779B1u) >> m_shift; }
    size_t next(size_t at) const { return (at + 1) & (m_slots.size() - 1); }
    void grow(size_t slot_count);

    std::vector<slot> m_slots;  // a power of two in size, at most three quarters in use
    size_t m_count = 0;
    unsigned m_shift = 32;  // 32 less the bits of a slot number
};
