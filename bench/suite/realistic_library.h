#pragma once
// A library that looks like a real one at any size: ten tracks an album, two to eight albums
// an artist, names and titles of the lengths real tags have, paths as a ripper lays them out
// (C:\Users\...\Music\Artist\Year - Album\NN - Title.flac). One album in a hundred has the
// genre that one_album_in_a_hundred selects.
#include <string>

inline constexpr const char* one_album_in_a_hundred = "genre IS shoegaze";

// The host's tab-separated library text.
std::string realistic_library_tsv(size_t track_count);
