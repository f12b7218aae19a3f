#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

#include "sdk/metadb_handle.h"

// The handles seen so far in one flat table, found by their addresses: a node of a hash set per
// handle costs a large selection (a million tracks) more in allocations than the look-ups.
void metadb_handle_list_t::remove_duplicates() {
    auto& items = vector();
    if (items.size() < 2) return;
    std::vector<const metadb_handle*> slots(std::bit_ceil(items.size() * 2), nullptr);
    const size_t mask = slots.size() - 1;
    // The top bits of a multiplicative hash depend on every bit of the address; the low bits
    // only on the low bits, and handles that lie 64 KB apart would share a slot.
    const int shift = 64 - std::countr_zero(slots.size());
    bool empty_seen = false;  // no slot can hold an empty handle
    size_t kept = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const metadb_handle* handle = items[i].get_ptr();
        bool seen = false;
        if (!handle) {
            seen = std::exchange(empty_seen, true);
        } else {
            size_t at =
                static_cast<size_t>((uint64_t{reinterpret_cast<uintptr_t>(handle)} * 0x9E3779B97F4A7C15u) >> shift);
            for (; slots[at] && !(seen = slots[at] == handle);) at = (at + 1) & mask;
            if (!seen) slots[at] = handle;
        }
        if (seen) continue;
        if (kept != i) items[kept] = std::move(items[i]);
        ++kept;
    }
    items.resize(kept);
}
