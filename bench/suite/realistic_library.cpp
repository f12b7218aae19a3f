/*
 * Builds the library text track by track from a generator with a fixed seed, so one track count
 * gives the same text on each run with the same standard library. Artist, album, date and genre
 * are drawn when an album or artist starts and carried over its tracks; the title is drawn per
 * track. Each draw moves the generator on, so adding or reordering one changes the text after it.
 */
#include "realistic_library.h"

#include <random>

#include "generated_library.h"

namespace {

constexpr const char* words[] = {
    "Midnight", "River",   "Silver", "Echoes",  "Northern", "Light",  "Broken",  "Glass",  "Summer", "Rain",
    "Electric", "Garden",  "Hollow", "Crown",   "Velvet",   "Static", "Distant", "Shores", "Golden", "Hour",
    "Paper",    "Moon",    "Wild",   "Horses",  "Quiet",    "Storm",  "Neon",    "Dreams", "Lost",   "Highway",
    "Ocean",    "Avenue",  "Winter", "Fields",  "Crimson",  "Tide",   "Falling", "Stars",  "Empty",  "Rooms",
    "Burning",  "Bridges", "Little", "Secrets", "Heavy",    "Hearts", "Morning", "After",  "Under",  "Water",
};
constexpr const char* genres[] = {"Rock", "Indie",     "Jazz",    "Electronic", "Pop",
                                  "Folk", "Classical", "Hip-Hop", "Metal",      "Soul"};

// Draws shortest to longest words, both ends included; a word may come up twice in one phrase.
std::string phrase(std::mt19937& random, int shortest, int longest) {
    std::uniform_int_distribution<int> count(shortest, longest);
    std::uniform_int_distribution<size_t> pick(0, std::size(words) - 1);
    std::string out;
    for (int i = count(random); i > 0; --i) out += (out.empty() ? "" : " ") + std::string(words[pick(random)]);
    return out;
}

}  // namespace

std::string realistic_library_tsv(size_t track_count) {
    std::string text = "location\tartist\talbum artist\talbum\tdate\ttracknumber\ttitle\tgenre\tcomment\n";
    // An estimate per track that spares regrowth; a longer text still fits, at the cost of a
    // reallocation.
    text.reserve(track_count * 230);
    std::mt19937 random(7);
    std::string artist, album, date, genre;
    size_t albums_left = 0, artist_number = 0;
    for (size_t i = 0; i < track_count; ++i) {
        const size_t album_number = i / tracks_per_album, track = i % tracks_per_album;
        if (track == 0) {
            if (albums_left == 0) {
                // The running number keeps artists apart when the same words are drawn again.
                artist = phrase(random, 1, 3) + " " + std::to_string(++artist_number);
                albums_left = std::uniform_int_distribution<size_t>(2, 8)(random);
            }
            --albums_left;
            album = phrase(random, 1, 4) + " " + std::to_string(album_number);
            date = std::to_string(1960 + random() % 65);
            // Albums 37, 137, 237 and so on; genres lacks this name, so no other album can have
            // it.
            genre = album_number % 100 == 37 ? "Shoegaze" : genres[random() % std::size(genres)];
        }
        const std::string title = phrase(random, 1, 5);
        // Track index 8 gives "09" and 9 gives "10"; the tracknumber column below stays unpadded.
        const std::string number = (track < 9 ? "0" : "") + std::to_string(track + 1);
        text += "file://C:\\Users\\Listener\\Music\\" + artist + "\\" + date + " - " + album + "\\" + number + " - " +
                title + ".flac";
        text += "\t" + artist + "\t" + artist + "\t" + album + "\t" + date + "\t" + std::to_string(track + 1) + "\t" +
                title + "\t" + genre + "\tRipped with EAC, secure mode\n";
    }
    return text;
}
