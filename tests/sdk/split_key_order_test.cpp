// Sort keys kept as shared heads and tails, put in order by the model of the natural
// comparison: before any check, the order must already be the stable order of StrCmpLogicalW on
// " " + key, for keys as a library gives them (an album's keys one after another) and for
// folders inside folders, where what follows a head decides.
#include "split_key_order.h"

#include <gtest/gtest.h>
#include <shlwapi.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "pfc/string_convert.h"

namespace {

// Keys written as threads would write them: key i into store i / keys_per_store, so that the
// keys of one album can land in two stores, with two heads of the same text.
std::vector<size_t> model_order_of(const std::vector<std::string>& keys, size_t keys_per_store, size_t thread_count) {
    std::vector<split_key_blocks> stores((keys.size() + keys_per_store - 1) / keys_per_store);
    natural_order_model model;
    std::vector<split_key> split;
    for (size_t i = 0; i < keys.size(); ++i) split.push_back(stores[i / keys_per_store].add(keys[i], model));
    model.rank();
    std::vector<char*> heads;
    for (const split_key_blocks& store : stores) heads.insert(heads.end(), store.heads().begin(), store.heads().end());
    block_threads threads(thread_count);
    return model_order(split, heads, model, threads);
}

std::vector<size_t> logical_order_of(const std::vector<std::string>& keys) {
    std::vector<std::wstring> wide;
    for (const std::string& key : keys) wide.push_back(pfc::utf16_from_utf8(" " + key));
    std::vector<size_t> order(keys.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return StrCmpLogicalW(wide[a].c_str(), wide[b].c_str()) < 0; });
    return order;
}

void expect_logical_order(const std::vector<std::string>& keys) {
    const std::vector<size_t> expected = logical_order_of(keys);
    for (const size_t keys_per_store : {size_t{1}, size_t{3}, size_t{64}, keys.size()}) {
        for (const size_t threads : {size_t{1}, size_t{4}}) {
            const std::vector<size_t> order = model_order_of(keys, keys_per_store, threads);
            ASSERT_EQ(order.size(), expected.size());
            for (size_t k = 0; k < order.size(); ++k)
                ASSERT_EQ(order[k], expected[k])
                    << "position " << k << " with " << keys_per_store << " keys a store and " << threads
                    << " threads: expected " << keys[expected[k]] << ", got " << keys[order[k]];
        }
    }
}

// A folder's files sort among its folders' files by what follows the folder: here a file of
// X\ comes after X\a\ and X\b\ and before X\d\, although its head, X\, begins theirs.
TEST(split_key_order, files_of_a_folder_and_of_folders_inside_it_interleave_by_what_follows) {
    expect_logical_order({
        "A|C:\\M\\X\\c.flac|0",
        "A|C:\\M\\X\\a\\t.flac|0",
        "A|C:\\M\\X\\b\\t.flac|0",
        "A|C:\\M\\X\\b\\u.flac|0",
        "A|C:\\M\\X\\d\\t.flac|0",
        "A|C:\\M\\X\\a1\\t.flac|0",
        "A|C:\\M\\X 2\\t.flac|0",
        "A|C:\\M\\X\\B\\s.flac|0",
        "A|C:\\M\\X\\10\\t.flac|0",
        "A|C:\\M\\X\\9\\t.flac|0",
        "A|C:\\M\\X\\9.flac|0",
        "A|C:\\M\\X\\a.flac|0",
        "A|C:\\M\\X\\a\\b\\c.flac|0",
        "A|C:\\M\\X\\a\\b.flac|0",
        "A|C:\\M\\x\\c.flac|0",
        "A|C:\\M\\X.flac|0",
        "A|C:\\M\\Xa\\t.flac|0",
        "A|C:\\M\\X\\é\\t.flac|0",
        "A|B|x",
        "A|B",
        "A",
        "",
        "A|C:/M/X/c.flac|0",
        "A|C:/M/X/a/t.flac|0",
    });
}

// Albums as a library holds them, each in its folder and one after another: some with discs in
// folders of their own beside tracks in the album's folder, some written again in other case
// further on, one folder of 1,500 tracks (sorted on every thread) and one of 1,200 among
// folders inside it; in the library's order and shuffled.
TEST(split_key_order, albums_of_a_library_in_its_order_and_shuffled) {
    std::mt19937 random(5);
    std::vector<std::string> keys;
    auto add_album = [&](const std::string& artist, int year, const std::string& album, int tracks,
                         const std::string& disc) {
        const std::string folder = "C:\\Music\\" + artist + "\\" + std::to_string(year) + " - " + album + "\\" + disc;
        for (int t = 1; t <= tracks; ++t) {
            const std::string number = (t < 10 ? "0" : "") + std::to_string(t);
            keys.push_back(artist + "|" + std::to_string(year) + "|" + album + "|" + folder + number + " - Song " +
                           std::to_string(random() % 50) + ".flac|" + std::to_string(random() % 3));
        }
    };
    for (int a = 0; a < 60; ++a) {
        const std::string artist = (a % 3 ? "Artist " : "The Artist ") + std::to_string(a * 7 % 41);
        for (int b = 0; b < 4; ++b) {
            const std::string album = "Album " + std::to_string(random() % 12);
            const int year = 1990 + static_cast<int>(random() % 6);
            add_album(artist, year, album, 1 + static_cast<int>(random() % 12), "");
            if (b == 1) {
                add_album(artist, year, album, 3, "CD1\\");
                add_album(artist, year, album, 3, "CD10\\");
                add_album(artist, year, album, 2, "CD2\\");
            }
        }
    }
    add_album("ABBA", 1976, "Arrival", 10, "");
    add_album("abba", 1976, "ARRIVAL", 10, "");
    add_album("Long", 1999, "Box", 200, "");  // sorted whole, past the insertion sort of small classes
    add_album("Big", 2001, "Folder", 1500, "");
    add_album("Mixed", 2002, "Folder", 600, "");
    add_album("Mixed", 2002, "Folder", 300, "Sub\\");
    add_album("Mixed", 2002, "Folder", 300, "Sub\\Deeper\\");
    ASSERT_GE(keys.size(), 4000u);
    expect_logical_order(keys);
    std::shuffle(keys.begin(), keys.end(), random);
    expect_logical_order(keys);
}

// More characters than ranks fit in a byte: a key's prefix then writes two bytes a character.
TEST(split_key_order, heads_of_more_characters_than_a_byte_of_ranks) {
    std::mt19937 random(9);
    std::vector<std::string> keys;
    for (char32_t c = 0x4E00; c < 0x4E00 + 400; ++c) {
        const std::string name = pfc::utf8_from_utf16(std::wstring(1, static_cast<wchar_t>(c)));
        for (int track = 1; track <= 2; ++track)
            keys.push_back(name + "|C:\\M\\" + name + "\\0" + std::to_string(track) + ".flac|0");
    }
    std::shuffle(keys.begin(), keys.end(), random);
    expect_logical_order(keys);
}

}  // namespace
