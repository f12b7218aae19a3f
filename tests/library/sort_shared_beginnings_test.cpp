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

// Sorts tracks whose keys (by pattern, with hook) are these texts, and checks that they come in
// the order that StrCmpLogicalW on " " + key gives (stable); the titles name the tracks.
void expect_natural_order_by(const std::vector<std::string>& keys, const std::vector<std::string>& titles,
                             const char* pattern, titleformat_hook* hook) {
    test_registry registry;
    register_data_services(*registry);
    std::string text = "location\ttitle\n";
    for (size_t i = 0; i < titles.size(); ++i)
        text += "file://C:\\m\\" + std::to_string(i) + ".flac\t" + titles[i] + "\n";
    track_library library;
    library.load_text(text);

    std::vector<size_t> expected(keys.size());
    std::iota(expected.begin(), expected.end(), size_t{0});
    std::stable_sort(expected.begin(), expected.end(), [&](size_t a, size_t b) {
        return StrCmpLogicalW(pfc::utf16_from_utf8(" " + keys[a]).c_str(),
                              pfc::utf16_from_utf8(" " + keys[b]).c_str()) < 0;
    });

    auto list = library.all();
    list.sort_by_format(compile_titleformat(pattern), hook);
    ASSERT_EQ(list.get_count(), keys.size());
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(list[i].get_ptr(), library.track(expected[i]).get_ptr())
            << "position " << i << ": expected track " << expected[i] << ", "
            << testing::PrintToString(keys[expected[i]]);
}

// Tracks whose titles are these texts, sorted by %title%.
void expect_natural_order(const std::vector<std::string>& titles) {
    expect_natural_order_by(titles, titles, "%title%", nullptr);
}

// $key(%title%) answers the key of the track that the title names: the library holds only
// UTF-8, and a pattern's own text need not be.
class key_hook : public titleformat_hook {
public:
    explicit key_hook(const std::vector<std::string>& keys) : m_keys(keys) {}
    bool process_field(titleformat_text_out*, const char*, size_t, bool&) override { return false; }
    bool process_function(titleformat_text_out* out, const char* name, size_t length,
                          titleformat_hook_function_params* params, bool& found) override {
        if (!pfc::stricmp_ascii_equal(name, length, "key") || params->get_param_count() != 1) return false;
        const char* title;
        size_t title_length;
        params->get_param(0, title, title_length);
        const std::string& key = m_keys.at(std::stoul(std::string(title, title_length)));
        out->write(titleformat_inputtypes_generic, key.data(), key.size());
        found = true;
        return true;
    }

private:
    const std::vector<std::string>& m_keys;
};

// Keys of any bytes, UTF-8 or not.
void expect_natural_order_of_bytes(const std::vector<std::string>& keys) {
    std::vector<std::string> titles;
    for (size_t i = 0; i < keys.size(); ++i) titles.push_back(std::to_string(i));
    key_hook hook(keys);
    expect_natural_order_by(keys, titles, "$key(%title%)", &hook);
}

// 3,000 texts: "x" (a title of blanks alone would be stored as no title) and then fewer than
// max_pieces pieces drawn at random.
std::vector<std::string> texts_of_pieces(std::mt19937& random, const std::vector<std::string>& pieces,
                                         size_t max_pieces) {
    std::vector<std::string> texts;
    for (int i = 0; i < 3000; ++i) {
        std::string text = "x";
        const size_t length = random() % max_pieces;
        for (size_t j = 0; j < length; ++j) text += pieces[random() % pieces.size()];
        texts.push_back(text);
    }
    return texts;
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
    expect_natural_order(texts_of_pieces(random, pieces, 8));
}

// Bytes that are not UTF-8 (a pattern's own text or a stored string can hold them) are read
// by the model otherwise than by the conversion that StrCmpLogicalW is given, where each
// malformed sequence becomes U+FFFD: the check of neighbours finds the model's order wrong,
// and the plain sort gives StrCmpLogicalW's order, keys equal to it in selection order.
TEST(sort_shared_beginnings, keys_that_are_not_utf8_sort_as_whole_keys_do) {
    const std::vector<std::string> keys = {"x\x80",  // a lone continuation byte
                                           "x!",
                                           "x\xFF",  // never in UTF-8
                                           "xa",
                                           "x\xC3",      // a sequence cut short at the end
                                           "x\xC3(",     // and before another character
                                           "x\xE2\x82",  // the euro sign cut short
                                           "x\xC0\xAF",  // '/' written in two bytes
                                           "x/",
                                           "x\xED\xA0\x80",  // a surrogate written as UTF-8
                                           "x\xF8\x88\x80\x80\x80",
                                           "x\xEF\xBF\xBD",  // U+FFFD itself
                                           "x~",
                                           "x\x80",
                                           "xA",
                                           "x\x01",
                                           "x\x80 9",
                                           "x\xFF 10",
                                           "x\x80" "9",
                                           "x\xFE" "10",
                                           "x|\x80",
                                           "x|\xC3\xA9",
                                           "x|\xC3",
                                           "x|e",
                                           "x 1"};
    expect_natural_order_of_bytes(keys);
}

// The same on several threads: enough keys for the sort to share out its steps.
TEST(sort_shared_beginnings, random_keys_with_bytes_that_are_not_utf8_sort_as_whole_keys_do) {
    std::mt19937 random(20261219);
    const std::vector<std::string> pieces = {"0",
                                             "7",
                                             "12",
                                             "a",
                                             "A",
                                             "b",
                                             "!",
                                             "~",
                                             "|",
                                             " ",
                                             "\x80",
                                             "\xFF",
                                             "\xC3",
                                             "\xC3\xA9",
                                             "\xE2\x82",
                                             "\xC0\xAF",
                                             "\xED\xA0\x80",
                                             "\xEF\xBF\xBD",
                                             "\x01",
                                             "/"};
    expect_natural_order_of_bytes(texts_of_pieces(random, pieces, 6));
}

}  // namespace
