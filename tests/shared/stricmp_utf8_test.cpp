// Case-insensitive comparison of UTF-8 texts.
#include <gtest/gtest.h>

#include <string>

#include "shared.h"

namespace {

int sign(int value) { return (value > 0) - (value < 0); }

}  // namespace

TEST(stricmp_utf8, equality_ignores_letter_case_beyond_ascii) {
    struct row {
        const char* a;
        const char* b;
        bool equal;
    };
    const row rows[] = {
        {"", "", true},
        {"ABBA", "Abba", true},
        {"%Path_Group%", "%path_group%", true},
        {"\xC3\x89lan", "\xC3\xA9lan", true},                            // Élan / élan
        {"\xC3\x84\xC3\x96\xC3\x9C", "\xC3\xA4\xC3\xB6\xC3\xBC", true},  // ÄÖÜ / äöü
        {"\xCE\xA9\xCE\x9C\xCE\x95\xCE\x93\xCE\x91", "\xCF\x89\xCE\xBC\xCE\xB5\xCE\xB3\xCE\xB1",
         true},                                                          // ΩΜΕΓΑ / ωμεγα
        {"\xD0\x9F\xD0\xA0\xD0\x98", "\xD0\xBF\xD1\x80\xD0\xB8", true},  // ПРИ / при
        {"\xF0\x9D\x84\x9E clef", "\xF0\x9D\x84\x9E CLEF", true},        // outside the basic plane
        {"\xFF\xFE", "\xFF\xFE", true},                                  // malformed, but the same bytes
        {"A", "B", false},
        {"abc", "ab", false},
        {"\xC3\xA9", "e", false},  // é is not e
        {"\xC3\xA9", "\xC3\xA8", false},
        {"\xFF", "\xFE", false},
        {"\xC3", "\xC3\xA9", false},  // a sequence cut by the end
    };
    for (const row& r : rows) {
        EXPECT_EQ(stricmp_utf8(r.a, r.b) == 0, r.equal) << r.a << " / " << r.b;
        EXPECT_EQ(sign(stricmp_utf8(r.b, r.a)), -sign(stricmp_utf8(r.a, r.b))) << r.a << " / " << r.b;
    }
}

TEST(stricmp_utf8, order_is_consistent) {
    struct row {
        const char* smaller;
        const char* larger;
    };
    const row rows[] = {
        {"", "a"},
        {"ab", "abc"},
        {"a", "B"},
        {"A", "b"},
        {"artist 1", "ARTIST 2"},
        {"e", "\xC3\xA9"},
        {"\xC3\xA9", "\xC3\x8A"},  // é before Ê as before ê
        {"z", "\xFF"},             // malformed bytes after all text
    };
    for (const row& r : rows) {
        EXPECT_LT(stricmp_utf8(r.smaller, r.larger), 0) << r.smaller << " / " << r.larger;
        EXPECT_GT(stricmp_utf8(r.larger, r.smaller), 0) << r.smaller << " / " << r.larger;
    }
}

TEST(stricmp_utf8, lengths_bound_the_texts) {
    struct row {
        const char* a;
        size_t a_length;
        const char* b;
        size_t b_length;
        int expected_sign;
    };
    const row rows[] = {
        {"ABCdef", 3, "abcxyz", 3, 0},
        {"ABCdef", 4, "abcxyz", 4, -1},
        {"abc", pfc::infinite_size, "ABC", 3, 0},
        {"ab\0zz", 5, "AB", 2, 0},           // a zero byte ends the text
        {"\xC3\x89", 1, "\xC3\xA9", 1, 0},   // both cut inside the same sequence
        {"\xC3\x89", 2, "\xC3\xA9", 1, -1},  // a whole letter before a broken sequence
        {"", 0, "x", 0, 0},
    };
    for (const row& r : rows)
        EXPECT_EQ(sign(stricmp_utf8_ex(r.a, r.a_length, r.b, r.b_length)), r.expected_sign)
            << r.a << "(" << r.a_length << ") / " << r.b << "(" << r.b_length << ")";
}
