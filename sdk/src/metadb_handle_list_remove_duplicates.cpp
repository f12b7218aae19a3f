#include <unordered_set>

#include "sdk/metadb_handle.h"

void metadb_handle_list_t::remove_duplicates() {
    auto& items = vector();
    std::unordered_set<const metadb_handle*> seen;
    seen.reserve(items.size());
    size_t kept = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        if (!seen.insert(items[i].get_ptr()).second) continue;
        if (kept != i) items[kept] = std::move(items[i]);
        ++kept;
    }
    items.resize(kept);
}
