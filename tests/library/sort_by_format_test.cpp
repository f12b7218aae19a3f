/*
 * Sorts and deduplicates lists of track handles and checks the order that results. Each test loads
 * tab-separated text into the fixture's library, takes handles from it in row order, sorts them by
 * a title format pattern, and compares formatted fields or the handles themselves with the
 * expected order. Sorting changes the list in place, so anything needed from the old order has to
 * be read beforehand.
 */
#include <gtest/gtest.h>
#include <shlwapi.h>

#include <algorithm>
#include <string>
#include <vector>

#include "scoped_host_api.h"
#include "data_services.h"
#include "pfc/string_convert.h"
#include "sdk/genrand.h"
#include "titleformat_script.h"
#include "track_library.h"

namespace {

// The test framework builds a new fixture for each test, so no tracks carry over. The registry is
// declared before the library and therefore outlives it on destruction.
class sort_by_format_test : public testing::Test {
protected:
    void SetUp() override { register_data_services(*registry); }

    // The value of pattern for every track of list, in list order.
    static std::vector<std::string> values(const metadb_handle_list_t& list, const char* pattern) {
        // One compiled script serves the whole list, and one text buffer is refilled for each
        // track; push_back stores a copy, so reuse is harmless.
        titleformat_object::ptr script = compile_titleformat(pattern);
        std::vector<std::string> out;
        pfc::string8 text;
        for (const auto& track : list) {
            track->format_title(nullptr, text, script, nullptr);
            out.push_back(text.str());
        }
        return out;
    }

    static void sort(metadb_handle_list_t& list, const char* pattern) {
        list.sort_by_format(compile_titleformat(pattern), nullptr);
    }

    test_registry registry;
    track_library library;
};

TEST_F(sort_by_format_test, natural_order_ignores_case_and_keeps_equal_keys_in_place) {
    library.load_text(
        "location\ttitle\talbum artist\n"
        "file://C:\\M\\10.flac\tfirst of 10\tArtist 10\n"
        "file://C:\\M\\9a.flac\tfirst of 9\tartist 9\n"
        "file://C:\\M\\1.flac\tonly 1\tArtist 1\n"
        "file://C:\\M\\10b.flac\tsecond of 10\tARTIST 10\n"
        "file://C:\\M\\9b.flac\tsecond of 9\tArtist 9\n"
        "\tnone\t\n");
    auto list = library.all();
    // Both artist 9 rows have equal keys once case is ignored, so "first of 9" must stay ahead of
    // "second of 9". Comparing digits as text would put 10 before 9.
    sort(list, "%album artist%");
    EXPECT_EQ(values(list, "%title%"),
              (std::vector<std::string>{"none", "only 1", "first of 9", "second of 9", "first of 10", "second of 10"}));
}

TEST_F(sort_by_format_test, path_sort_puts_subsongs_of_one_file_in_number_order) {
    library.load_text(
        "location\tsubsong\n"
        "file://C:\\M\\live.cue\t10\n"
        "file://C:\\M\\live.cue\t2\n"
        "file://C:\\M\\b.flac\t0\n"
        "file://C:\\M\\live.cue\t1\n"
        "file://C:\\M\\a.flac\t0\n");
    auto list = library.all();
    // The three live.cue rows share a path, so only the subsong separates them: loaded as 10, 2,
    // 1, they must come out as 1, 2, 10.
    sort(list, "%path_sort%");
    EXPECT_EQ(values(list, "%filename_ext%:%subsong%"),
              (std::vector<std::string>{"a.flac:0", "b.flac:0", "live.cue:1", "live.cue:2", "live.cue:10"}));
}

TEST_F(sort_by_format_test, a_large_list_sorts_as_one_thread_would) {
    std::string text = "location\tartist\tdate\n";
    uint32_t state = 12345;
    // The unsigned arithmetic wraps modulo 2^32, so the fixed start value gives the same sequence
    // on each run, with results from 0 to 39.
    const auto next = [&] { return state = state * 1103515245u + 12345u, (state >> 16) % 40; };
    for (int i = 0; i < 5000; ++i) {
        const uint32_t artist = next(), date = next();
        // At most 40 artists times 3 years, 120 different keys, are spread over 5000 tracks. Many
        // keys are therefore equal, which makes a sort that is not stable show up.
        text += "file://C:\\M\\" + std::to_string(i) + ".flac\t" + (artist % 2 ? "Artist " : "artist ") +
                std::to_string(artist) + "\t" + std::to_string(1970 + date % 3) + "\n";
    }
    library.load_text(text);
    const char* pattern = "%artist%|%date%";
    auto list = library.all();

    // the same order worked out here, one key after another
    const std::vector<std::string> keys = values(list, pattern);
    std::vector<size_t> expected(keys.size());
    for (size_t i = 0; i < expected.size(); ++i) expected[i] = i;
    // Sorts row numbers instead of handles, so that expected[i] names the row due at position i.
    // The stable sort leaves rows with equal keys in load order.
    std::stable_sort(expected.begin(), expected.end(), [&](size_t a, size_t b) {
        return StrCmpLogicalW(pfc::utf16_from_utf8(" " + keys[a]).c_str(),
                              pfc::utf16_from_utf8(" " + keys[b]).c_str()) < 0;
    });

    sort(list, pattern);
    ASSERT_EQ(list.get_count(), expected.size());
    // Comparing pointers tells apart tracks whose keys are equal, which comparing the formatted
    // keys could not do.
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(list[i].get_ptr(), library.track(expected[i]).get_ptr()) << "position " << i;
}

TEST_F(sort_by_format_test, rand_draws_from_the_host_random_numbers) {
    std::string text = "location\ttitle\n";
    for (int i = 0; i < 50; ++i) text += "file://C:\\M\\" + std::to_string(i) + ".flac\t" + std::to_string(i) + "\n";
    library.load_text(text);
    const auto random_numbers = standard_api_create_t<genrand_service>();
    const auto shuffled = [&](uint32_t seed) {
        // Seeding anew and starting from the library's row order makes each call repeatable: the
        // same seed must give the same shuffle.
        random_numbers->seed(seed);
        auto list = library.all();
        sort(list, "$rand()");
        return values(list, "%title%");
    };
    const auto once = shuffled(7);
    EXPECT_EQ(shuffled(7), once);
    EXPECT_NE(once, values(library.all(), "%title%"));
    auto as_numbers = once;
    // Both lists are sorted as text, so "10" comes before "2" in each; this only checks that the
    // shuffle neither lost nor repeated a title.
    std::sort(as_numbers.begin(), as_numbers.end());
    auto in_order = values(library.all(), "%title%");
    std::sort(in_order.begin(), in_order.end());
    EXPECT_EQ(as_numbers, in_order);
}

TEST_F(sort_by_format_test, remove_duplicates_keeps_the_first_of_each_track) {
    library.load_text(
        "location\tsubsong\ttitle\n"
        "file://C:\\M\\x.cue\t1\tone\n"
        "file://C:\\M\\x.cue\t2\ttwo\n"
        "\t0\tthree\n");
    metadb_handle_list_t list;
    // Rows 0 and 1 share a location but differ in subsong, so both survive. First appearances in
    // 1, 0, 1, 2, 0, 1, 2 are 1, 0, 2, giving two, one, three.
    for (size_t row : {1, 0, 1, 2, 0, 1, 2}) list.add_item(library.track(row));
    list.remove_duplicates();
    EXPECT_EQ(values(list, "%title%"), (std::vector<std::string>{"two", "one", "three"}));
}

}  // namespace
