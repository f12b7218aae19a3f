// Keys that share their beginning, cut by separators and digits: the sort compares only what
// differs, and must still give exactly the order of StrCmpLogicalW on the whole keys.
#include <gtest/gtest.h>
#include <shlwapi.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "scoped_host_api.h"
#include "data_services.h"
#include "pfc/string_convert.h"
#include "titleformat_script.h"
#include "track_library.h"

namespace {

// Sorts tracks whose titles are these texts by %title%, and answers the titles in the order that
// StrCmpLogicalW on " " + title gives (stable), next to the order that the sort gave.
void expect_natural_order(const std::vector<std::string>& titles) {
    test_registry registry;
    register_data_services(*registry);
    std::string text = "location\ttitle\n";
    for (size_t i = 0; i < titles.size(); ++i)
        text += "file://C:\\m\\" + std::to_string(i) + ".flac\t" + titles[i] + "\n";
    track_library library;
    library.load_text(text);

    std::vector<size_t> expected(titles.size());
    std::iota(expected.begin(), expected.end(), size_t{0});
    std::stable_sort(expected.begin(), expected.end(), [&](size_t a, size_t b) {
        return StrCmpLogicalW(pfc::utf16_from_utf8(" " + titles[a]).c_str(),
                              pfc::utf16_from_utf8(" " + titles[b]).c_str()) < 0;
    });

    auto list = library.all();
    list.sort_by_format(compile_titleformat("%title%"), nullptr);
    ASSERT_EQ(list.get_count(), titles.size());
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(list[i].get_ptr(), library.track(expected[i]).get_ptr())
            << "position " << i << ": expected " << titles[expected[i]];
}

TEST(sort_shared_beginnings, digits_on_either_side_of_a_separator_keep_their_numeric_order) {
    expect_natural_order({"A|10",   "A|9",  "A|09",   "A|9|b",  "a|9|B",    "A1|x",     "A10|x",   "A|1|2",
                          "A|12",   "A|1|", "A||1",   "A|",     "A",        "A\\x\\10", "A\\x\\9", "A\\x\\09",
                          "A/2",    "A/10", "x|ABBA", "x|abba", "x|Abba|1", "|",        "||",      "|9",
                          "|10",    "9|",   "10|",    "A|b 2",  "A|b 10",   "A|b|2",    "A|b|10",  "A 9|z",
                          "A 10|z", "A9|z", "A10|z",  "É|1",    "é|1",      "e|1",      "A|2 b",   "A|2b"});
}

TEST(sort_shared_beginnings, random_keys_of_separators_digits_and_letters_sort_as_whole_keys_do) {
    std::mt19937 random(20240611);
    const std::string alphabet = "|\\/0019aAb ";
    std::vector<std::string> titles;
    for (int i = 0; i < 3000; ++i) {
        std::string title = "x";  // a title of blanks alone would be stored as no title
        const size_t length = random() % 9;
        for (size_t j = 0; j < length; ++j) title += alphabet[random() % alphabet.size()];
        titles.push_back(title);
    }
    expect_natural_order(titles);
}

// The sort compares keys by a model (digit runs by value, other characters by rank) and checks the
// result with StrCmpLogicalW; these keys hold what such a reading can get wrong: runs of digits
// past 2^31, leading zeros, case and accents, punctuation, digits of other scripts, characters
// beyond the first plane.
TEST(sort_shared_beginnings, keys_that_a_model_of_the_comparison_can_get_wrong_sort_as_whole_keys_do) {
    expect_natural_order({"x 2147483647",
                          "x 2147483648",
                          "x 4294967295",
                          "x 4294967296",
                          "x 99999999999",
                          "x 10000000000",
                          "x 0",
                          "x 00",
                          "x 007",
                          "x 7",
                          "x 07a",
                          "x 7A",
                          "x-1",
                          "x_1",
                          "x~1",
                          "x'1",
                          "x.1",
                          "x1",
                          "x 1",
                          "Äpfel",
                          "apfel",
                          "Apfel",
                          "Zebra",
                          "ÿ",
                          "ß",
                          "ss",
                          "ẞ",
                          "x \xd9\xa3",
                          "x \xef\xbc\x93",
                          "x \xc2\xb2",
                          "x 3",
                          "x \xe4\xb8\xad",
                          "x \xf0\x9f\x8e\xb5",
                          "x \xf0\x9f\x8e\xb6 1",
                          "x \xf0\x9f\x8e\xb5 2",
                          "X|A",
                          "x|a",
                          "x|\xc3\xa0",
                          "x|\xc3\x80",
                          "x A"});
}

TEST(sort_shared_beginnings, random_keys_of_many_kinds_of_characters_sort_as_whole_keys_do) {
    std::mt19937 random(20261218);
    const std::vector<std::string> pieces = {"0",
                                             "1",
                                             "9",
                                             "00",
                                             "42",
                                             "2147483648",
                                             "4294967297",
                                             "a",
                                             "A",
                                             "z",
                                             "É",
                                             "é",
                                             "e",
                                             "ß",
                                             "-",
                                             "'",
                                             "_",
                                             " ",
                                             "|",
                                             "\\",
                                             "/",
                                             "\xd9\xa3",
                                             "\xef\xbc\x93",
                                             "\xe4\xb8\xad",
                                             "\xf0\x9f\x8e\xb5",
                                             ".",
                                             "~",
                                             "Ω",
                                             "ω"};
    std::vector<std::string> titles;
    for (int i = 0; i < 3000; ++i) {
        std::string title = "x";
        const size_t length = random() % 8;
        for (size_t j = 0; j < length; ++j) title += pieces[random() % pieces.size()];
        titles.push_back(title);
    }
    expect_natural_order(titles);
}

}  // namespace
