#include <cstdint>
#include <utility>
#include <vector>

#include "pfc/open_table.h"
#include "sdk/metadb_handle.h"

namespace {

// A handle's hash is its address: the table's placement spreads it over every slot.
struct hash_of_handle {
    uint32_t operator()(const metadb_handle* handle) const {
        const auto address = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(handle));
        return static_cast<uint32_t>(address ^ (address >> 32));
    }
};

}  // namespace

// The handles seen so far in one flat table, found by their addresses: a node of a hash set per
// handle costs a large selection (a million tracks) more in allocations than the look-ups.
void metadb_handle_list_t::remove_duplicates() {
    auto& items = vector();
    if (items.size() < 2) return;
    pfc::open_table<const metadb_handle*, hash_of_handle> seen_handles;
    seen_handles.reserve(items.size());
    bool empty_seen = false;  // no slot can hold an empty handle
    size_t kept = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const metadb_handle* handle = items[i].get_ptr();
        bool seen = false;
        if (!handle) {
            seen = std::exchange(empty_seen, true);
        } else {
            seen = !seen_handles
                        .find_or_add(
                            hash_of_handle()(handle), [&](const metadb_handle* stored) { return stored == handle; },
                            [&] { return handle; })
                        .second;
        }
        if (seen) continue;
        if (kept != i) items[kept] = std::move(items[i]);
        ++kept;
    }
    items.resize(kept);
}
