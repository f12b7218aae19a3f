#pragma once
// The groups of a run from its sorted tracks: consecutive tracks whose grouping values are
// equal ignoring case, those that the filter keeps.
#include <functional>
#include <memory>

#include "pfc/string.h"
#include "sdk/metadb_handle.h"

// One flag per track of the sorted list, or nothing when every track passes.
std::unique_ptr<bool[]> apply_filter(const pfc::string8& filter, metadb_handle_list_cref tracks);

// Calls add_group for every group, in order.
void add_groups(metadb_handle_list_cref tracks, const titleformat_object::ptr& grouping, const bool* matches,
                const std::function<void(metadb_handle_list_cref)>& add_group);
