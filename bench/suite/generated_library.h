#pragma once
// Libraries for the benchmarks: albums of ten tracks, five albums an artist, the genre
// turning with every album, so that a filter on one genre keeps every fourth album.
#include <cstdint>
#include <string>

#include "sdk/metadb_handle.h"

inline constexpr size_t tracks_per_album = 10;
inline constexpr const char* one_genre_in_four = "genre IS rock";

// The host's tab-separated library text of track_count tracks, album after album.
std::string generated_library_tsv(size_t track_count);
// The Windows path of a track of that library (its location without "file://").
std::string generated_track_path(size_t album, size_t track_in_album);

// The tracks in a fixed shuffled order, as a playlist might hand them over.
metadb_handle_list_t shuffled_tracks(metadb_handle_list_cref tracks, uint32_t seed);
// The first count tracks of the list.
metadb_handle_list_t first_tracks(metadb_handle_list_cref tracks, size_t count);
