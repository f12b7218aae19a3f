/*
 * Runs search queries against a small in-memory track library and checks which rows match, then
 * checks the exact error text for strings that are no query. The fixture registers the services
 * and loads the library before each test. matching_rows turns a query into a filter, has it flag
 * the whole list at once, compares each flag with the single-track test and returns the matching
 * row numbers as text. The refusal test needs no tracks and calls the manager's create directly.
 */
#include "sdk/search_filter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "scoped_host_api.h"
#include "data_services.h"
#include "track_library.h"

namespace {

// Rows: 0 ABBA, 1 Pink Floyd, 2 a compilation, 3 unreadable, 4 without artist or location.
constexpr const char* library_text =
    "location\tunreadable\tartist\talbum artist\talbum\tdate\tgenre\tcodec\treplaygain_album_gain\n"
    "file://C:\\M\\abba.flac\t\tABBA\t\tGold\t1992\tPop\tFLAC\t\n"
    "file://C:\\M\\wall.flac\t\tPink Floyd\t\tThe Wall\t1979\tRock\tFLAC\t-7.5 dB\n"
    "file://C:\\M\\hits.mp3\t\tSinger\tVarious Artists\tHits\t2001-05-03\t\tMP3\t\n"
    "file://C:\\M\\bad.flac\t1\tBroken\t\tBroken\t1990\tPop\tFLAC\t\n"
    "\t\t\t\tNameless\t\t\t\t\n";

class search_filter_test : public testing::Test {
protected:
    void SetUp() override {
        register_data_services(*registry);
        library.load_text(library_text);
    }

    // The rows that query matches, as "0,2".
    std::string matching_rows(const char* query) {
        const auto filter = standard_api_create_t<search_filter_manager>()->create(query);
        const auto tracks = library.all();
        auto flags = std::make_unique<bool[]>(tracks.get_count());
        // True on even rows and false on odd ones, so a skipped flag is wrong for some query: left
        // as set here, row 1 would fail for ALL and row 0 for genre MISSING.
        for (size_t i = 0; i < tracks.get_count(); ++i) flags[i] = (i % 2) == 0;  // every flag must be written
        filter->test_multi(tracks, flags.get());
        std::string rows;
        for (size_t i = 0; i < tracks.get_count(); ++i) {
            // The list test and the single-track test must agree on each row. EXPECT does not end
            // the function, so one mismatch still lets the later rows be checked.
            EXPECT_EQ(flags[i], filter->test(tracks[i])) << query << " row " << i;
            if (flags[i]) rows += (rows.empty() ? "" : ",") + std::to_string(i);
        }
        return rows;
    }

    // Declared before library, so it is constructed first and destroyed last.
    test_registry registry;
    track_library library;
};

// HAS finds part of a value while IS needs all of it, so "pink floyd" matches row 1 and "pink"
// matches nothing. Letter case makes no difference in fields, keywords or text.
TEST_F(search_filter_test, queries_match_the_tracks_they_describe) {
    struct query_case {
        const char* query;
        const char* rows;
    };
    // Row 3 is in no result, not even under NOT: its album is Broken, yet "all and not album is
    // gold" gives 1,2,4. AND binds tighter than OR: FLAC after 1980 gives row 0, then the missing
    // genres add 2 and 4. Row 1 has no album artist, so its match for %album artist% comes from
    // the artist.
    const query_case cases[] = {
        {"ALL", "0,1,2,4"},
        {"artist HAS abba", "0"},
        {"ARTIST has FLOYD", "1"},
        {"artist HAS o", "1"},
        {"artist IS pink floyd", "1"},
        {"artist IS pink", ""},
        {"genre PRESENT", "0,1"},
        {"genre MISSING", "2,4"},
        {"NOT artist PRESENT", "4"},
        {"date GREATER 1980", "0,2"},
        {"date LESS 1980", "1"},
        {"date EQUAL 1992", "0"},
        {"date equal 1992.0", "0"},
        {"replaygain_album_gain LESS -7", "1"},
        {"replaygain_album_gain GREATER -8", "1"},
        {"%codec% IS flac", "0,1"},
        {"$left(%date%,2) IS 19", "0,1"},
        {"album artist IS various artists", "2"},
        {"%album artist% HAS floyd", "1"},
        {"album HAS the wall", "1"},
        {"album IS \"The Wall\"", "1"},
        {"album HAS \"and\" OR album HAS ol", "0"},
        {"NOT genre HAS pop", "1,2,4"},
        {"NOT NOT genre HAS pop", "0"},
        {"artist HAS abba OR artist HAS floyd", "0,1"},
        {"codec IS flac AND date GREATER 1980 OR genre MISSING", "0,2,4"},
        {"codec IS flac AND NOT (date GREATER 1980 OR genre MISSING)", "1"},
        {"((genre PRESENT))", "0,1"},
        {"  all and not album is gold  ", "1,2,4"},
    };
    for (const auto& c : cases) EXPECT_EQ(matching_rows(c.query), c.rows) << c.query;
}

// Large lists are tested on several threads, a block at a time: every flag must still be the
// one of its own track, up to the last partial block.
TEST_F(search_filter_test, a_large_list_gets_each_tracks_own_flag) {
    std::string text = "location\tunreadable\tgenre\n";
    std::string expected;
    constexpr size_t rows = 3001;
    for (size_t i = 0; i < rows; ++i) {
        // Row 66 is Rock (66 % 7 is 3) but unreadable (66 % 11 is 0), so it stays out of expected.
        // Row 3000 would be Pop by the pattern, as 3000 % 7 is 4; forcing it to Rock makes a flag
        // lost at the very end show.
        const bool rock = i % 7 == 3 || i == rows - 1, unreadable = i % 11 == 0;
        text += "file://C:\\M\\" + std::to_string(i) + ".flac\t" + (unreadable ? "1" : "") + "\t" +
                (rock ? "Rock" : "Pop") + "\n";
        if (rock && !unreadable) expected += (expected.empty() ? "" : ",") + std::to_string(i);
    }
    // expected numbers its rows from 0, so this load has to replace the five rows from SetUp.
    library.load_text(text);
    EXPECT_EQ(matching_rows("genre IS rock"), expected);
}

TEST_F(search_filter_test, text_that_is_no_query_is_refused) {
    struct refused_case {
        const char* query;
        const char* reason;
    };
    // The reasons quote the query as it was typed, so a lower-case "is" stays that way. A field
    // may have several words: "album artist" is reported as one name.
    const refused_case cases[] = {
        {"", "the query is empty"},
        {"   ", "the query is empty"},
        {"artist", "HAS, IS, PRESENT, MISSING, EQUAL, GREATER or LESS is missing after \"artist\""},
        {"album artist AND x", "HAS, IS, PRESENT, MISSING, EQUAL, GREATER or LESS is missing after \"album artist\""},
        {"HAS abba", "a field is missing before \"HAS\""},
        {"artist HAS", "text is missing after \"HAS\""},
        {"artist is AND genre PRESENT", "text is missing after \"is\""},
        {"date GREATER", "a number is missing after \"GREATER\""},
        {"date LESS abc", "\"abc\" after \"LESS\" is not a number"},
        {"date EQUAL 19x", "\"19x\" after \"EQUAL\" is not a number"},
        {"(artist HAS abba", "a \"(\" is not closed"},
        {"artist HAS abba)", "unexpected \")\""},
        {")", "unexpected \")\""},
        {"artist HAS abba AND", "a condition is missing at the end"},
        {"NOT", "a condition is missing at the end"},
        {"AND artist PRESENT", "a condition is missing before \"AND\""},
        {"artist PRESENT genre PRESENT", "unexpected \"genre\""},
        {"%artist IS x", "\"%artist IS x\" is not a valid field or title-format pattern"},
        {"$if(%a%,b IS x", "\"$if(%a%,b IS x\" is not a valid field or title-format pattern"},
        {"%a%]x IS y", "\"%a%]x\" is not a valid field or title-format pattern"},
        {"title IS \"abc", "a quote is not closed"},
    };
    auto filters = standard_api_create_t<search_filter_manager>();
    // A hundred levels must be accepted, which places the nesting limit somewhere between that and
    // the 100000 levels refused below.
    EXPECT_TRUE(filters->create((std::string(100, '(') + "ALL" + std::string(100, ')')).c_str()).is_valid());
    // These parentheses are never closed, so the depth has to be refused before the missing ")" is
    // reported.
    for (const std::string& deep : {std::string(100000, '(') + "ALL", [] {
                                        std::string nots;
                                        for (int i = 0; i < 100000; ++i) nots += "NOT ";
                                        return nots + "ALL";
                                    }()}) {
        try {
            filters->create(deep.c_str());
            ADD_FAILURE() << "accepted a query nested 100000 deep";
        } catch (const exception_search_query& error) {
            EXPECT_NE(std::string(error.what()).find(": NOT and parentheses are nested too deeply"), std::string::npos);
        }
    }
    for (const auto& c : cases) {
        try {
            filters->create(c.query);
            ADD_FAILURE() << "accepted: " << c.query;
        } catch (const exception_search_query& error) {
            // The whole message must match, for example: Invalid search query "NOT": a condition
            // is missing at the end.
            EXPECT_EQ(std::string(error.what()), std::string("Invalid search query \"") + c.query + "\": " + c.reason);
        }
    }
}

}  // namespace
