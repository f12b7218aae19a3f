/*
 * Checks the title format compiler, the evaluation of compiled scripts and the hook and filter
 * interfaces against a small track library held in memory. A pattern is compiled to a script, the
 * script is run for one row, and the tests compare the text and often the found flag, which tells
 * whether a field or hook supplied a value for the output. A hook is asked about a field or
 * function before the built-in meaning applies, and a filter then receives what fields and hooks
 * write. Bounds, nesting depth and the sharing of one script between threads have tests of their
 * own.
 */
#include <gtest/gtest.h>
#include <shlwapi.h>

#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "library_track.h"
#include "pfc/string_convert.h"
#include "sdk/guid.h"
#include "titleformat_compiler_service.h"
#include "titleformat_script.h"
#include "track_library.h"

namespace {

// Rows: 0 a plain track, 1 with an album artist, 2 without a location, 3 and 4 two subsongs of
// one file, 5 unreadable, 6 and 7 locations that no file system claims.
constexpr const char* library_text =
    "location\tsubsong\tunreadable\tArtist\talbum\tdate\ttitle\talbum artist\ttracknumber\n"
    "file://C:\\Music\\ABBA\\Gold\\01 Dancing Queen.flac\t\t\tABBA\tGold\t1992\tDancing Queen\t\t1\n"
    "file://C:\\Music\\Various\\Hits\\02 Song.mp3\t\t\tSinger\tHits\t2001\tSong\tVarious Artists\t2\n"
    "\t\t\tNobody\t\t\tNo Location\t\t\n"
    "file://C:\\Music\\Live\\concert.cue\t2\t\tBand\tLive\t1980\tSecond\t\t2\n"
    "file://C:\\Music\\Live\\concert.cue\t10\t\tBand\tLive\t1980\tTenth\t\t10\n"
    "file://C:\\Music\\Broken.flac\t\t1\tBroken\t\t\t\t\t\n"
    "http://radio.example/stream.mp3\t\t\tRadio\t\t\tStream\t\t\n"
    "http://radio.example:8000\t\t\tRadio\t\t\tPort\t\t\n";

// Each test gets a library of its own, filled before its body runs. Tests name tracks by row
// number, so a new row belongs at the end of library_text; one put in between would shift the
// numbers that the cases use.
class titleformat_test : public testing::Test {
protected:
    void SetUp() override { library.load_text(library_text); }

    // The text and found flag of pattern for one row; the pattern must compile.
    std::pair<std::string, bool> format(size_t row, const char* pattern, titleformat_hook* hook = nullptr) {
        // Compiled anew on each call, so one case cannot influence the next through its script.
        const auto script = compile_titleformat(pattern);
        EXPECT_TRUE(script.is_valid()) << pattern;
        // EXPECT_TRUE only records the failure and goes on, so this return keeps the null script
        // from being dereferenced below.
        if (!script.is_valid()) return {};
        const auto track = library.track(row);
        pfc::string8 out;
        // The result has two levels: an empty optional means that the track could not be
        // formatted, while a contained false means that text was made without any value being
        // found.
        const auto found = dynamic_cast<library_track&>(*track).format(*script, hook, out, nullptr);
        EXPECT_TRUE(found.has_value()) << pattern;
        return {out.str(), found.value_or(false)};
    }

    track_library library;
};

// One row, one pattern and both results. The flag needs a column of its own because the text alone
// can't show it: "dated" comes out of $if with found false.
struct format_case {
    size_t row;
    const char* pattern;
    const char* expected;
    bool found;
};

TEST_F(titleformat_test, formats_fields_text_sections_and_functions) {
    // The flag follows the text that is put out, not the condition: $if(%date%,dated,undated) is
    // false although the date exists, and $if(%date%,%album%,undated) is true through the album. A
    // section vanishes when nothing in it was found, so [x] leaves nothing and [%artist%
    // [%genre%]] keeps "ABBA ". Doubled apostrophes give one, inside quotes or outside. $len
    // counts characters, not UTF-8 bytes: Straße has 6 characters in 7 bytes.
    const format_case cases[] = {
        {0, "%artist% - %title%", "ABBA - Dancing Queen", true},
        {0, "%ARTIST%|%Date%", "ABBA|1992", true},
        {0, "plain text only", "plain text only", false},
        {0, "%genre%", "?", false},
        {0, "%artist% %genre%", "ABBA ?", true},
        {0, "'%artist%' [x] 'it''s' ''", "%artist%  it's '", false},
        {0, "'$if(,)'", "$if(,)", false},
        {0, "a,b (live) (%date%)", "a,b (live) (1992)", true},
        {0, "[%genre% ]%title%", "Dancing Queen", true},
        {0, "[%artist% ]%title%", "ABBA Dancing Queen", true},
        {0, "[%artist% [%genre%]]", "ABBA ", true},
        {0, "[[%genre%] text]", "", false},
        {0, "$if(%date%,dated,undated)", "dated", false},
        {0, "$if(%date%,%album%,undated)", "Gold", true},
        {0, "$if(%genre%,has genre,no genre)", "no genre", false},
        {0, "$if(%genre%,has genre)", "", false},
        {0, "$if2(%genre%,%album%)", "Gold", true},
        {0, "$if3(%genre%,%comment%,%title%,last)", "Dancing Queen", true},
        {0, "$if3(%genre%,last)", "last", false},
        {0, "$lower(%artist%) $upper(%title%)", "abba DANCING QUEEN", true},
        {0, "$num(%tracknumber%,3)", "001", true},
        {0, "$num(1234,2) $num(-7,3) $num(x,2)", "1234 -007 00", false},
        {0, "$left(%title%,5)|$right(%title%,5)|$len(%title%)", "Danci|Queen|13", true},
        {0, "$pad(%artist%,6,-)|$pad_right(%artist%,6)|$trim(  a b  )", "ABBA--|  ABBA|a b", true},
        {0, "$add(%date%,8) $sub(10,3,2) $mul(6,7) $div(7,2) $div(7,0)", "2000 5 42 3 7", true},
        {0, "$if($strcmp(%artist%,abba),same,differs) $if($stricmp(%artist%,abba),same,differs)", "differs same",
         false},
        {0, "$if($greater(%date%,1990),newer) $if($and(%artist%,%genre%),both) $if($or(%artist%,%genre%),either)",
         "newer  either", false},
        {0, "$if($not(%genre%),no genre)", "no genre", false},
        {0, "$nosuchfunction(%artist%)x", "x", false},
        {0, "$if(%artist%)x$upper()", "x", false},
        {0, "$upper($lower(%Artist%)$if2(%genre%,$num(%date%,6)))", "ABBA001992", true},
        {0, "%path%", "C:\\Music\\ABBA\\Gold\\01 Dancing Queen.flac", true},
        {0, "%filename%|%filename_ext%|%directoryname%", "01 Dancing Queen|01 Dancing Queen.flac|Gold", true},
        {0, "%path_sort%", "C:\\Music\\ABBA\\Gold\\01 Dancing Queen.flac|0", true},
        {0, "%subsong%", "0", true},
        {0, "%album artist%", "ABBA", true},
        {1, "%album artist%|%artist%", "Various Artists|Singer", true},
        {2, "%path%|%filename%|[%directoryname%]%title%", "?|?|No Location", true},
        {2, "[%album artist%]", "Nobody", true},
        {3, "%subsong% %path_sort%", "2 C:\\Music\\Live\\concert.cue|2", true},
        {6, "%path%|%filename%", "http://radio.example/stream.mp3|stream", true},
        {7, "%filename_ext%|[%directoryname%]", "radio.example:8000|", true},  // a URL's ':' ends no folder
        {0, "", "", false},
        {0, "%%", "?", false},
        {0, "$lower(ÄÖÜ Straße)|$upper(ärger)|$len(Straße)|$left(Straße,5)", "äöü straße|ÄRGER|6|Straß", false},
    };
    // Failures don't end the loop, and the pattern printed with each one tells which case it was.
    for (const auto& c : cases) {
        const auto [text, found] = format(c.row, c.pattern);
        EXPECT_EQ(text, c.expected) << c.pattern;
        EXPECT_EQ(found, c.found) << c.pattern;
    }
}

// Widths come from tags as often as from the pattern, and numbers of any size from both: each
// result is defined and no longer than a command line can be.
TEST_F(titleformat_test, widths_and_whole_numbers_have_bounds_and_a_result_for_every_input) {
    // The longest padded number. With the digit 1 in it, one zero has to go, hence substr(1):
    // 32766 zeros and the 1 make 32767. A minus sign comes on top of the width, as in $num(-7,3),
    // which gives -007, so the negative case is 32768 characters long.
    const std::string widest(32767, '0');
    // The limits of a signed 64-bit number. Results and inputs beyond them stop at the limit
    // instead of wrapping: 3037000500 squared is just above the maximum and gives the maximum. Two
    // operands can therefore become equal, which is why 99999999999999999999 is not greater than
    // the maximum. Division by zero returns the first operand, 7 for both $div(7,0) and $mod(7,0),
    // and a remainder takes the sign of the first operand.
    const std::string max = "9223372036854775807", min = "-9223372036854775808";
    const struct {
        std::string pattern, expected;
    } cases[] = {
        {"$num(1,400000000)", widest.substr(1) + "1"},
        {"$num(-1,99999999999999999999999)", "-" + widest.substr(1) + "1"},
        {"$pad(a,400000000,x)", "a" + std::string(32766, 'x')},
        {"$pad_right(a,400000000)", std::string(32766, ' ') + "a"},
        {"$pad(a,-5)|$num(7,-5)|$left(abc,99999999999999999999)|$right(abc,-1)", "a|7|abc|"},
        {"$num(" + min + ",3)|$num(-99999999999999999999,1)|$num(99999999999999999999,1)", min + "|" + min + "|" + max},
        {"$add(9223372036854775799,9223372036854775799)|$add(" + min + ",-1)|$add(99999999999999999999)",
         max + "|" + min + "|" + max},
        {"$sub(-9223372036854775807,10)|$sub(" + max + ",-1)|$sub(0," + min + ")", min + "|" + max + "|" + max},
        {"$mul(4611686018427387904,-4)|$mul(" + min + ",-1)|$mul(3037000500,3037000500)|$mul(-3,5)",
         min + "|" + max + "|" + max + "|-15"},
        {"$div(" + min + ",-1)|$div(" + min + ",1)|$div(7,0)|$div(-7,2)", max + "|" + min + "|7|-3"},
        {"$mod(7,3)|$mod(-7,3)|$mod(7,-3)|$mod(7,0)|$mod(" + min + ",-1)|$mod(" + min + ",10)", "1|-1|1|7|0|-8"},
        {"$if($greater(99999999999999999999," + max + "),greater,not greater)", "not greater"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        const std::string text = format(0, c.pattern.c_str()).first;
        // The length is compared on its own, and the text through a plain ==, so that a failure
        // prints two numbers and at most 200 characters rather than two strings of about 32000.
        EXPECT_EQ(text.size(), c.expected.size());
        EXPECT_TRUE(text == c.expected) << text.substr(0, 200);
    }
}

// Every quote, percent sign, bracket and parenthesis has to be closed in the right order,
// parentheses in plain text included. In 'a'' the doubled apostrophe counts as text, so the quote
// stays open; in [(] the bracket closes while the parenthesis is still open. A $ needs both a name
// and a parameter list directly after it.
TEST_F(titleformat_test, unbalanced_patterns_do_not_compile) {
    const char* const patterns[] = {"%artist", "abc %", "[%artist%", "[[%artist%]", "%artist%]",
                                    "'abc",    "it's",  "'a''",      "$if(%a%,b",   "$if(%a%,(b)",
                                    "$upper(", "$",     "$(x)",      "$upper",      "$upper x()",
                                    "a(b",     "a)b",   "(a))",      "[(]",         "$if(a,b))"};
    service_impl_single_t<titleformat_compiler_service> compiler_service;
    // Calls go through the interface, as a component would make them, and are checked beside the
    // direct function because both have to refuse the same patterns.
    titleformat_compiler& compiler = compiler_service;
    for (const char* pattern : patterns) {
        EXPECT_FALSE(compile_titleformat(pattern).is_valid()) << pattern;
        // Starts out as a valid script on purpose: only then does the last check show that a
        // failed compile clears the pointer instead of leaving the earlier script in it.
        titleformat_object::ptr out = compile_titleformat("x");
        EXPECT_FALSE(compiler.compile(out, pattern)) << pattern;
        EXPECT_FALSE(out.is_valid()) << pattern;
    }
    titleformat_object::ptr out;
    // The same compiler object accepts a good pattern after all the refusals, so a failure leaves
    // nothing behind that spoils the next call.
    EXPECT_TRUE(compiler.compile(out, "%album artist%|%date%|%album%|%path_sort%"));
    EXPECT_TRUE(out.is_valid());
}

TEST_F(titleformat_test, nesting_is_refused_before_it_exhausts_the_stack) {
    // Builds a balanced pattern around one field: depth 2 with "$lower(" and ")" gives
    // $lower($lower(%artist%)).
    const auto nested = [](size_t depth, const char* open, const char* close) {
        std::string pattern;
        for (size_t i = 0; i < depth; ++i) pattern += open;
        pattern += "%artist%";
        for (size_t i = 0; i < depth; ++i) pattern += close;
        return pattern;
    };
    // A hundred levels must still work, so the limit can't be set so low that it refuses such
    // patterns.
    EXPECT_EQ(format(0, nested(100, "[", "]").c_str()).first, "ABBA");
    EXPECT_EQ(format(0, nested(100, "$lower(", ")").c_str()).first, "abba");
    // These patterns are balanced, which leaves depth as the only reason to refuse them. The first
    // element spells out std::pair so that the type of the list can be deduced; the others convert
    // to it.
    for (const auto& [open, close] : {std::pair{"[", "]"}, {"$if2(", ",x)"}, {"(", ")"}})
        EXPECT_FALSE(compile_titleformat(nested(100000, open, close)).is_valid()) << open;
}

TEST_F(titleformat_test, an_unreadable_track_does_not_format) {
    titleformat_object::ptr script = compile_titleformat("%artist%");
    pfc::string8 out;
    // Row 5 has an artist, yet the unreadable mark makes the whole call fail instead of giving "?"
    // or the stored tag. The call goes through the track handle, not through the fixture's
    // format().
    EXPECT_FALSE(library.track(5)->format_title(nullptr, out, script, nullptr));
    EXPECT_TRUE(library.track(0)->format_title(nullptr, out, script, nullptr));
    EXPECT_EQ(out.str(), "ABBA");
}

// Supplies %artist% (with a value), %genre% (handled, no value) and %path%; doubles the first
// parameter of $twice and answers $upper itself; records what it was asked.
class recording_hook final : public titleformat_hook {
public:
    // The return value says whether the hook deals with the name, and found whether there was a
    // value. The comparison respects case, so %ARTIST% is taken while %artist% would go on to the
    // track: names arrive as the pattern spells them. The name comes with a length, which the
    // string is built from.
    bool process_field(titleformat_text_out* out, const char* name, size_t length, bool& found) override {
        const std::string field(name, length);
        fields.push_back(field);
        if (field == "ARTIST" || field == "path") {
            out->write(titleformat_inputtypes_generic, "hooked", 6);
            found = true;
            return true;
        }
        // Handled without a value: nothing is written, so the output stays empty where an
        // unhandled missing field would give "?", and a section around it is dropped.
        if (field == "genre") {
            found = false;
            return true;
        }
        return false;
    }
    // Functions follow the same two answers as fields. Names are recorded before anything is
    // decided, so the ones left to the built-in functions are in the list too.
    bool process_function(titleformat_text_out* out, const char* name, size_t length,
                          titleformat_hook_function_params* params, bool& found) override {
        const std::string function(name, length);
        functions.push_back(function);
        // The count is checked first, so parameter 0 is asked for only when it exists; $twice
        // without one falls through to the built-in handling.
        if (function == "twice" && params->get_param_count() >= 1) {
            const char* text;
            size_t text_length;
            // The parameter is fetched once and written twice, so the fields inside it are
            // recorded a single time.
            params->get_param(0, text, text_length);
            out->write(titleformat_inputtypes_generic, text, text_length);
            out->write(titleformat_inputtypes_generic, text, text_length);
            found = true;
            return true;
        }
        // Answers without asking for its parameter. The field in $upper(%title%) is therefore
        // never looked up, and the test expects an empty field list for it.
        if (function == "upper") {
            out->write(titleformat_inputtypes_generic, "mine");
            found = false;
            return true;
        }
        return false;
    }

    std::vector<std::string> fields, functions;
};

TEST_F(titleformat_test, a_hook_sees_every_name_first_and_its_answer_wins) {
    struct hook_case {
        const char* pattern;
        const char* expected;
        bool found;
        std::vector<std::string> fields, functions;
    };
    // The recorded lists also pin down the order of evaluation. For $lower($twice(%album%)) the
    // outer function is asked before the inner one, and in $if(%date%,x,%album%) the branch not
    // taken leaves no trace, so the album is missing from the list.
    const hook_case cases[] = {
        {"%ARTIST% %path% %title%", "hooked hooked Dancing Queen", true, {"ARTIST", "path", "title"}, {}},
        {"[%genre%]|%genre%|[%title%]", "||Dancing Queen", true, {"genre", "genre", "title"}, {}},
        {"$twice(%title%,ignored)", "Dancing QueenDancing Queen", true, {"title"}, {"twice"}},
        {"$upper(%title%)", "mine", false, {}, {"upper"}},
        {"$lower($twice(%album%))", "goldgold", true, {"album"}, {"lower", "twice"}},
        {"$if(%date%,x,%album%)", "x", false, {"date"}, {"if"}},
    };
    for (const auto& c : cases) {
        // A new hook per case, because its lists only grow and would otherwise carry names over
        // from the case before.
        recording_hook hook;
        const auto [text, found] = format(0, c.pattern, &hook);
        EXPECT_EQ(text, c.expected) << c.pattern;
        EXPECT_EQ(found, c.found) << c.pattern;
        EXPECT_EQ(hook.fields, c.fields) << c.pattern;
        EXPECT_EQ(hook.functions, c.functions) << c.pattern;
    }
}

// With no track, fields have no value unless a hook gives one, while functions and plain text work
// as usual.
TEST_F(titleformat_test, run_evaluates_without_a_track) {
    const auto script = compile_titleformat("[%title%]|%title%|%ARTIST%|$upper(x)");
    // Filled beforehand so that the comparison shows that run() replaces the text rather than
    // appending to it. The second run starts from the first one's result for the same reason.
    pfc::string8 out = "old text";
    script->run(nullptr, out, nullptr);
    EXPECT_EQ(out.str(), "|?|?|X");
    recording_hook hook;
    script->run(&hook, out, nullptr);
    EXPECT_EQ(out.str(), "|?|hooked|mine");
}

// Wraps every field value in angle brackets, and records each write: whether its input type was
// the one asked about, and its text.
class bracketing_filter final : public titleformat_text_filter {
public:
    // The type given here only decides the flag in the record; the brackets are written for every
    // input type.
    explicit bracketing_filter(const GUID& recorded_type = titleformat_inputtypes_generic) : m_type(recorded_type) {}
    void write(const GUID& input_type, pfc::string_receiver& out, const char* data, size_t length) override {
        // Recorded before the brackets are added, so the list holds the text as it reached the
        // filter. The length bounds the copy.
        writes.emplace_back(pfc::guid_equal(input_type, m_type), std::string(data, length));
        out.add_char('<');
        out.add_string(data, length);
        out.add_char('>');
    }
    std::vector<std::pair<bool, std::string>> writes;

private:
    GUID m_type;
};

// The hook's value passes through the filter just like the track's own, while " by " from the
// pattern stays without brackets.
TEST_F(titleformat_test, a_text_filter_sees_the_field_values) {
    bracketing_filter filter;
    recording_hook hook;
    pfc::string8 out;
    titleformat_object::ptr script = compile_titleformat("%title% by %ARTIST%");
    ASSERT_TRUE(library.track(0)->format_title(&hook, out, script, &filter));
    EXPECT_EQ(out.str(), "<Dancing Queen> by <hooked>");
}

// What a component's filter may rely on: each write of a field or a hook reaches it whole, with
// the writer's input type, wherever it stands (a function then works on what the filter made of
// it); the pattern's own text and a missing field's "?" do not.
TEST_F(titleformat_test, a_text_filter_sees_every_write_whole_with_its_input_type_also_inside_functions) {
    // A type that only this test's hook uses, so a true flag in the record can come from nothing
    // but the hook's write.
    static constexpr GUID hook_input_type = {0x12345678, 0x9abc, 0xdef0, {1, 2, 3, 4, 5, 6, 7, 8}};
    class writing_hook final : public titleformat_hook {
    public:
        bool process_field(titleformat_text_out* out, const char* name, size_t length, bool& found) override {
            if (std::string_view(name, length) != "hooked") return false;
            out->write(hook_input_type, "from the hook", 13);
            // Sets the caller's flag and returns true in one step: the field is handled and has a
            // value.
            return found = true;
        }
        bool process_function(titleformat_text_out*, const char*, size_t, titleformat_hook_function_params*,
                              bool&) override {
            return false;
        }
    };
    writing_hook hook;
    bracketing_filter filter(hook_input_type);
    pfc::string8 out;
    titleformat_object::ptr script = compile_titleformat("%title%|$upper(%album%)|%hooked%|'lit' %genre%");
    ASSERT_TRUE(library.track(0)->format_title(&hook, out, script, &filter));
    // The album shows the order of the steps: the filter turns Gold into <Gold>, and $upper then
    // makes <GOLD> of it.
    EXPECT_EQ(out.str(), "<Dancing Queen>|<GOLD>|<from the hook>|lit ?");
    // The record has Gold in its original case, which proves that the filter ran before $upper.
    // There are three entries and no more: the separators, the quoted text and the "?" for the
    // genre never reached it.
    EXPECT_EQ(filter.writes, (std::vector<std::pair<bool, std::string>>{
                                 {false, "Dancing Queen"}, {false, "Gold"}, {true, "from the hook"}}));
}

TEST_F(titleformat_test, path_sort_orders_subsongs_of_one_file_by_number) {
    // Both keys get the same leading space, so the comparison is decided by what follows the path:
    // "|2" against "|10". StrCmpLogicalW compares runs of digits as numbers; character by
    // character, "10" would come before "2".
    const auto natural_key = [&](size_t row) { return pfc::utf16_from_utf8(" " + format(row, "%path_sort%").first); };
    EXPECT_LT(StrCmpLogicalW(natural_key(3).c_str(), natural_key(4).c_str()), 0);  // subsong 2 before 10
    EXPECT_GT(StrCmpLogicalW(natural_key(4).c_str(), natural_key(3).c_str()), 0);
}

TEST_F(titleformat_test, many_threads_format_with_one_script) {
    const auto script =
        compile_titleformat("$upper(%artist%)|$if2(%genre%,$num(%tracknumber%,4))|[%album% ]%path_sort%");
    // Reference results, made on one thread before the others start. Row 1 gives SINGER|0002|Hits
    // and then its path with |0, since it has no genre and its track number is padded to four
    // digits.
    std::vector<std::string> expected;
    for (size_t row : {0, 1, 3, 4}) {
        pfc::string8 out;
        dynamic_cast<library_track&>(*library.track(row)).format(*script, nullptr, out, nullptr);
        expected.push_back(out.str());
    }
    // One counter per thread, so the threads need no lock or atomic to count.
    std::vector<int> mismatches(8, 0);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < mismatches.size(); ++t) {
        // The index is captured by value because the loop changes it while the thread runs. The
        // rest is captured by reference and has to outlive the threads, which the joins below
        // ensure.
        threads.emplace_back([&, t] {
            pfc::string8 out;
            for (int round = 0; round < 2000; ++round) {
                // The thread number shifts the starting point: in round 0, thread 0 formats row 0
                // and thread 1 row 1, so the shared script is used for different tracks at the
                // same time.
                const size_t pick = (round + t) % expected.size();
                // Must list the same rows in the same order as the loop that filled expected, or
                // the comparison would use another track's text.
                const size_t row = std::vector<size_t>{0, 1, 3, 4}[pick];
                dynamic_cast<library_track&>(*library.track(row)).format(*script, nullptr, out, nullptr);
                if (out.str() != expected[pick]) ++mismatches[t];
            }
        });
    }
    // All threads are joined before a counter is read; without that, the check would race with the
    // counting.
    for (auto& thread : threads) thread.join();
    for (int mismatch : mismatches) EXPECT_EQ(mismatch, 0);
}

}  // namespace
