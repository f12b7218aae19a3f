#pragma once
// Reading a library text into its tracks, with every check of its rows.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "library_bytes.h"
#include "library_error.h"
#include "library_track.h"
#include "track_key_index.h"
#include "track_store.h"

// The tracks of a library text and, for every track with a location, its row by track key.
struct parsed_library {
    track_store::reference store;
    std::shared_ptr<const library_columns> columns;
    track_key_index by_key;
    bool has_location_column = false;
    std::vector<std::string> warnings;

    std::pair<std::string_view, uint32_t> row_key(size_t row) const {
        const library_track& track = store->track(row);
        return {stored_text(track.get_path()), track.get_subsong_index()};
    }
};

// The most tracks that a library may hold: what a 32-bit host.exe holds with room to spare for the
// menu and the selections over them (20,000,000 rows of a short location alone take some 1.5 GB,
// 1 GiB of typical rows, some 19 million, 2.5 GB; docs/library-format.md).
constexpr size_t largest_library_tracks = 20'000'000;

// Reads the text in parts on every processor. source names the text in messages. Throws
// library_error.
parsed_library parse_library(const library_bytes& bytes, const std::string& source);
parsed_library parse_library_text(std::string_view text);    // throws library_error
parsed_library parse_library_file(const std::string& path);  // throws library_error
