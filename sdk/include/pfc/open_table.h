#pragma once
// The open-addressing table of the host layer: small values (a row number, a pointer) in one
// flat array, found by a 32-bit hash (small_hash.h, or an address), the next slot tried where
// one is taken. No node per value, which at a million values costs more in allocations than
// the look-ups, and a look-up reads neighbouring slots.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace pfc {

// Value{} marks a free slot and is never added. The table keeps no hashes of its own: HashOf
// gives a stored value's hash again when the table grows, so a value may carry its hash (where
// comparing what it stands for would read memory elsewhere) or be hashed again from what it is.
template <typename Value, typename HashOf>
class open_table {
public:
    explicit open_table(HashOf hash_of = HashOf()) : m_hash_of(std::move(hash_of)) {}

    // Room for this many values: the table then does not grow while they are added.
    void reserve(size_t count) {
        size_t slot_count = smallest;
        while (4 * count > 3 * slot_count) slot_count *= 2;
        if (slot_count > m_slots.size()) grow(slot_count);
    }

    // Begins to read the slot where a value of this hash goes, for a table far larger than the
    // processor's caches whose values are added one after another. The instruction comes with
    // SSE, which every processor that runs a current Windows has; the build's baseline is older.
    __attribute__((target("sse"))) void prefetch(uint32_t hash) const {
        if (!m_slots.empty()) __builtin_prefetch(&m_slots[start_of(hash)]);
    }

    // The value of this hash that is_it accepts, or nullptr. is_it is asked of the values met on
    // the way, whatever their hashes.
    template <typename IsIt>
    const Value* find(uint32_t hash, const IsIt& is_it) const {
        if (m_slots.empty()) return nullptr;
        for (size_t at = start_of(hash);; at = next(at)) {
            const Value& here = m_slots[at];
            if (here == Value()) return nullptr;
            if (is_it(here)) return &here;
        }
    }

    // The value of this hash that is_it accepts, and false; else the value that make() gives,
    // added, and true. make is called only then; if it throws, nothing is added.
    template <typename IsIt, typename Make>
    std::pair<Value, bool> find_or_add(uint32_t hash, const IsIt& is_it, const Make& make) {
        // Room first: a table that cannot grow is left as it was.
        if (4 * (m_count + 1) > 3 * m_slots.size()) grow(std::max(smallest, 2 * m_slots.size()));
        for (size_t at = start_of(hash);; at = next(at)) {
            Value& here = m_slots[at];
            if (here == Value()) {
                here = make();
                ++m_count;
                return {here, true};
            }
            if (is_it(here)) return {here, false};
        }
    }

private:
    static constexpr size_t smallest = 64;

    // Fibonacci hashing: the slot depends on every bit of the hash, and an address, whose low
    // bits repeat from one object to the next, is spread as well as a mixed hash.
    size_t start_of(uint32_t hash) const { return (hash * 0x9E3779B1u) >> m_shift; }
    size_t next(size_t at) const { return (at + 1) & (m_slots.size() - 1); }

    void grow(size_t slot_count) {
        std::vector<Value> old(slot_count);
        old.swap(m_slots);
        m_shift = 32;
        for (size_t size = slot_count; size > 1; size /= 2) --m_shift;
        for (const Value& moved : old) {
            if (moved == Value()) continue;
            size_t at = start_of(m_hash_of(moved));
            while (!(m_slots[at] == Value())) at = next(at);
            m_slots[at] = moved;
        }
    }

    std::vector<Value> m_slots;  // a power of two in size, at most three quarters in use
    size_t m_count = 0;
    unsigned m_shift = 32;  // 32 less the bits of a slot number
    [[no_unique_address]] HashOf m_hash_of;
};

}  // namespace pfc
