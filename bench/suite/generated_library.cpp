/*
 * Builds library text and track lists for the benchmarks by arithmetic on the track's index, so
 * the same count gives the same text. The paths in the text come from generated_track_path, which
 * keeps them equal to what a caller gets for the same album and track. The list functions return
 * new lists and leave the one passed in alone.
 */
#include "generated_library.h"

#include <algorithm>
#include <random>

namespace {

constexpr size_t albums_per_artist = 5;
constexpr const char* genres[] = {"Rock", "Jazz", "Pop", "Folk"};

std::string two_digits(size_t value) { return (value < 10 ? "0" : "") + std::to_string(value); }

}  // namespace

// Both arguments count from 0: album 7 and track 2 give C:\Music\Artist 1\Album 7\03 Title 3.flac.
std::string generated_track_path(size_t album, size_t track_in_album) {
    return "C:\\Music\\Artist " + std::to_string(album / albums_per_artist) + "\\Album " + std::to_string(album) +
           "\\" + two_digits(track_in_album + 1) + " Title " + std::to_string(track_in_album + 1) + ".flac";
}

std::string generated_library_tsv(size_t track_count) {
    std::string text = "location\tartist\talbum\tdate\ttracknumber\ttitle\tgenre\n";
    // An estimate of the bytes per line that spares regrowth; the text may still outgrow it.
    text.reserve(track_count * 110);
    for (size_t i = 0; i < track_count; ++i) {
        const size_t album = i / tracks_per_album, track = i % tracks_per_album;
        text += "file://" + generated_track_path(album, track);
        text += "\tArtist " + std::to_string(album / albums_per_artist);
        text += "\tAlbum " + std::to_string(album);
        text += "\t" + std::to_string(1950 + album % 70);
        text += "\t" + std::to_string(track + 1);
        text += "\tTitle " + std::to_string(track + 1);
        text += "\t";
        text += genres[album % std::size(genres)];
        text += "\n";
    }
    return text;
}

metadb_handle_list_t shuffled_tracks(metadb_handle_list_cref tracks, uint32_t seed) {
    metadb_handle_list_t out = tracks;
    std::mt19937 random(seed);
    std::shuffle(out.vector().begin(), out.vector().end(), random);
    return out;
}

metadb_handle_list_t first_tracks(metadb_handle_list_cref tracks, size_t count) {
    metadb_handle_list_t out;
    out.reserve(count);
    // A list shorter than count is returned whole.
    for (size_t i = 0; i < count && i < tracks.get_count(); ++i) out.add_item(tracks[i]);
    return out;
}
