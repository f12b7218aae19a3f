#pragma once
// A library's rows by location and subsong. It holds only a hash and the row number of each, in
// one open table: the rows keep the locations, which a million keys of their own would hold
// again. Rows whose hashes meet are told apart by asking for their keys (same_key, row_key).
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "pfc/open_table.h"
#include "pfc/small_hash.h"

class track_key_index {
public:
    static uint32_t hash(std::string_view location, uint32_t subsong) { return pfc::small_hash(location, subsong); }
    // Room for this many keys: the table then does not grow while they are added.
    void reserve(size_t count) { m_slots.reserve(count); }
    // Begins to read the slot where a key of this hash goes. The table of a large library is far
    // larger than the processor's caches, and a load adds its keys one after another.
    void prefetch(uint32_t key_hash) const { m_slots.prefetch(key_hash); }

    // The row with the same location and subsong as row already, with nothing added; nullopt once
    // added. same_key(other) tells whether another row has them: it is asked only of rows whose
    // keys have the same hash.
    template <typename SameKey>
    std::optional<size_t> add(uint32_t key_hash, size_t row, const SameKey& same_key) {
        const auto [found, added] = m_slots.find_or_add(
            key_hash, [&](const slot& here) { return here.hash == key_hash && same_key(here.row_after - 1); },
            [&] { return slot{key_hash, static_cast<uint32_t>(row + 1)}; });
        if (added) return std::nullopt;
        return found.row_after - 1;
    }

    template <typename RowKey>
    std::optional<size_t> find(std::string_view location, uint32_t subsong, const RowKey& row_key) const {
        const uint32_t key_hash = hash(location, subsong);
        const slot* found = m_slots.find(key_hash, [&](const slot& here) {
            return here.hash == key_hash && row_key(here.row_after - 1) == std::pair{location, subsong};
        });
        if (!found) return std::nullopt;
        return found->row_after - 1;
    }

private:
    // Each slot carries its key's hash: comparing keys reads rows elsewhere in memory, and the
    // table grows without hashing the locations again.
    struct slot {
        uint32_t hash = 0;
        uint32_t row_after = 0;  // the row plus one; 0: free
        bool operator==(const slot&) const = default;
    };
    struct hash_of_slot {
        uint32_t operator()(const slot& stored) const { return stored.hash; }
    };

    pfc::open_table<slot, hash_of_slot> m_slots;
};
