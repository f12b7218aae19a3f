#pragma once
// A track of the fuzz host: a location, a subsong and metadata fields, formatted by host.exe's
// title formatting. A field without text counts as missing, as an empty cell of host.exe's
// library does; an unreadable track formats nothing.
#include <string>
#include <utility>
#include <vector>

#include "sdk/metadb_handle.h"

struct fuzz_track_fields {
    std::string location;  // empty: a track without one
    uint32_t subsong = 0;
    std::vector<std::pair<std::string, std::string>> fields;  // lower-case names
    bool readable = true;
};

metadb_handle_ptr make_fuzz_track(fuzz_track_fields fields);
