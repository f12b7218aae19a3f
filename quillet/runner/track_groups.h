#pragma once
// The groups of a run: its tracks sorted by the service's grouping value and path, cut where the
// value changes (letter case ignored), each group holding the tracks of its stretch that the
// service's filter keeps.
#include <optional>
#include <vector>

#include "config/service_properties.h"
#include "sdk/metadb_handle.h"

// tracks: the selection without repeated tracks, sorted here in place. Nothing when the
// grouping pattern does not compile. A filter that cannot be applied keeps every track, and the
// console says so.
std::optional<std::vector<metadb_handle_list_t>> track_groups(const service_properties& service,
                                                              metadb_handle_list_t& tracks);
