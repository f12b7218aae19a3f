// The command line of one group: the service's path pattern against the group's first track,
// with %path_group% and %group_index% supplied by the component.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include "pfc/string_convert.h"
#include "run_fixture.h"
#include "runner/expand_command_line.h"
#include "sdk/titleformat.h"
#include "test_host.h"

namespace {

// The first line names the fields and each further line is one track, with tabs between the
// values. The numbers at the line ends are the indexes that test_host::tracks takes.
const char* const library =
    "location\tsubsong\tartist\n"
    "file://C:\\Music\\One\\01.flac\t0\tAnn\n"         // 0
    "file://C:\\Music\\One\\02.flac\t0\tBob\n"         // 1
    "file://C:\\Music\\Two  Words\\03.flac\t0\tCid\n"  // 2
    "\t0\tDan\n"                                       // 3: no location
    "file://C:\\Music\\Cue\\album.flac\t1\tEve\n"      // 4
    "file://C:\\Music\\Cue\\album.flac\t2\tEve\n";     // 5: the same file

// One expansion: the pattern, the tracks of the group as indexes into the library, the zero-based
// group index and the exact command line expected.
struct expansion_case {
    const char* name;
    const char* pattern;
    std::vector<size_t> group;
    uint32_t index;
    const char* expected;
};

class expansion : public run_fixture {};

// Covers %path_group% and %group_index%, which come from the group, beside fields read from its
// first track. For the group {1, 0, 2}, %artist% gives "Bob", because first means first in the
// group and not in the library.
TEST_F(expansion, fills_in_the_group_fields_and_reads_the_rest_from_the_first_track) {
    // The index is printed as passed, so the twelfth group shows 11. A track without a location
    // adds neither quotes nor a space: {3, 0} gives one path. If no path is left, the field counts
    // as missing and a section in square brackets around it vanishes, which turns "run[
    // %path_group%]" into "run".
    const expansion_case cases[] = {
        {"first group", "%group_index%", {0}, 0, "0"},
        {"twelfth group", "x%group_index%x", {0}, 11, "x11x"},
        {"quoted paths, single spaces, none trailing",
         "%path_group%",
         {0, 1, 2},
         0,
         "\"C:\\Music\\One\\01.flac\" \"C:\\Music\\One\\02.flac\" \"C:\\Music\\Two  Words\\03.flac\""},
        {"used twice",
         "%path_group%|%path_group%",
         {0, 1},
         0,
         "\"C:\\Music\\One\\01.flac\" \"C:\\Music\\One\\02.flac\"|\"C:\\Music\\One\\01.flac\" "
         "\"C:\\Music\\One\\02.flac\""},
        {"any capitalisation", "%Path_Group% %GROUP_INDEX%", {1}, 7, "\"C:\\Music\\One\\02.flac\" 7"},
        {"track without a location is left out", "%path_group%", {3, 0}, 0, "\"C:\\Music\\One\\01.flac\""},
        {"no track with a location", "run[ %path_group%]", {3}, 0, "run"},
        {"sections around the group fields keep their text",
         "[g%group_index%][ %path_group%]",
         {0},
         0,
         "g0 \"C:\\Music\\One\\01.flac\""},
        {"the hook leaves other fields to the host", "[%path_groups%|][%group_indexes%]x", {0}, 2, "x"},
        {"one file twice", "%path_group%", {4, 5}, 0, "\"C:\\Music\\Cue\\album.flac\" \"C:\\Music\\Cue\\album.flac\""},
        {"other fields from the first track", "%artist%", {1, 0, 2}, 0, "Bob"},
        {"quotes of the pattern stay",
         "\"C:\\Program Files\\tool.exe\" -x \"%artist%\"",
         {0},
         3,
         "\"C:\\Program Files\\tool.exe\" -x \"Ann\""},
    };
    test_host::set_library(library);
    for (const expansion_case& c : cases) {
        SCOPED_TRACE(c.name);
        titleformat_object::ptr script;
        ASSERT_TRUE(compile_command_line(script, c.pattern));
        // Filled beforehand to show that the expansion replaces the string's old content instead
        // of appending to it.
        pfc::string8 command_line = "left over";
        ASSERT_TRUE(expand_command_line(script, test_host::tracks(c.group), c.index, command_line));
        EXPECT_EQ(command_line.str(), c.expected);
    }
}

// Tags and locations come from anywhere. Whatever they hold, each reaches the program as the
// literal text of the argument in which the pattern placed it, as the Windows rules split it.
const char* const hostile_library =
    "location\talbum artist\talbum\n"
    "file://C:\\M\\1.flac\tAnn\tLive\" --bitrate 6 --out \"C:\\Windows\\x\n"            // 0
    "file://C:\\M\\2.flac\tAnn\tBest of \\\n"                                           // 1
    "http://radio/a\" --delete \"b\tRadio\tStream\n"                                    // 2
    "file://C:\\Folder\\\tAnn\tD:\\\n"                                                  // 3: both end in a backslash
    "file://C:\\M\\5.flac\tx\\\\\t\"q\n"                                                // 4
    "file://C:\\M\\6.flac\tAC\\DC\tHigh \\\"Voltage\\\"\n"                              // 5
    "file://C:\\M\\7.flac\t\xEF\xB7\x90\"\xEF\xB7\x92\xEF\xB7\x91\\\tx\xEF\xB7\x90\n";  // 6: the marks' own characters

// Splits a command line with the system's own parser, so the tests compare what a program would
// receive and not merely how the line is spelled. The loop starts at 1 because the program name
// comes first and is split by different rules, in which a backslash does not escape a quote.
std::vector<std::string> windows_arguments(const std::string& command_line) {
    int count = 0;
    wchar_t** split = CommandLineToArgvW(pfc::utf16_from_utf8(command_line).c_str(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(pfc::utf8_from_utf16(split[i]));
    // The array and its strings are one block from CommandLineToArgvW, so a single LocalFree
    // releases them. The copies have to be made before it.
    LocalFree(split);
    return arguments;
}

// Checks the arguments after splitting and, where the spelling matters, the exact command line
// too. A quote inside a value has to be escaped, and backslashes standing before a quote have to
// be doubled, whether that quote comes from the value or from the pattern.
TEST_F(expansion, each_value_stays_the_text_of_its_argument) {
    struct value_case {
        const char* pattern;
        size_t track;
        std::vector<std::string> arguments;  // after the program's own
        // Left null where several spellings would split into the same arguments and only the
        // result counts.
        const char* command_line;            // nullptr: not pinned
    };
    // Two backslashes inside quotes are written as four, because the closing quote follows them;
    // written as two, they would be read as one. In AC\DC no quote follows, so the backslash stays
    // single. Unquoted values still split at spaces: "Best of \" from $if2 arrives as three
    // arguments. Functions work on the plain value, so $upper changes its letters and $left(...,4)
    // yields exactly "Live".
    const value_case cases[] = {
        {"prog \"%album artist% - %album%\" %path_group%",
         0,
         {"Ann - Live\" --bitrate 6 --out \"C:\\Windows\\x", "C:\\M\\1.flac"},
         "prog \"Ann - Live\\\" --bitrate 6 --out \\\"C:\\Windows\\x\" \"C:\\M\\1.flac\""},
        {"prog \"%album artist% - %album%\" %path_group%",
         1,
         {"Ann - Best of \\", "C:\\M\\2.flac"},
         "prog \"Ann - Best of \\\\\" \"C:\\M\\2.flac\""},
        {"prog %path_group%", 2, {"http://radio/a\" --delete \"b"}, "prog \"http://radio/a\\\" --delete \\\"b\""},
        // a backslash that no quote follows stays one, byte for byte as it was
        {"prog %album% next %path_group%", 3, {"D:\\", "next", "C:\\Folder\\"}, "prog D:\\ next \"C:\\Folder\\\\\""},
        {"prog \"%album artist%\"", 4, {"x\\\\"}, "prog \"x\\\\\\\\\""},
        {"prog \"%album artist%\"", 5, {"AC\\DC"}, "prog \"AC\\DC\""},
        // the pattern's backslash before a value's quote is doubled too
        {"prog C:\\dir\\%album%", 4, {"C:\\dir\\\"q"}, "prog C:\\dir\\\\\\\"q"},
        {"prog \"%album artist%%album%\"", 4, {"x\\\\\"q"}, nullptr},
        // the pattern's own escaped quote after a value's trailing backslash stays a quote
        {"prog \"%album%\\\" more\"", 3, {"D:\\\" more"}, "prog \"D:\\\\\\\" more\""},
        {"prog \"%album%\" \"%album artist%\"", 5, {"High \\\"Voltage\\\"", "AC\\DC"}, nullptr},
        {"prog [--x \"%genre%\"][--y \"%album%\"]", 0, {"--y", "Live\" --bitrate 6 --out \"C:\\Windows\\x"}, nullptr},
        {"prog \"$upper(%album%)\" $if2(%genre%,%album%)",
         1,
         {"BEST OF \\", "Best", "of", "\\"},
         "prog \"BEST OF \\\\\" Best of \\"},
        {"prog \"$left(%album%,4)\"", 0, {"Live"}, nullptr},
        {"prog \"%album artist%\" %album% \"\xEF\xB7\x91\\\\\" %path_group%",
         6,
         {"\xEF\xB7\x90\"\xEF\xB7\x92\xEF\xB7\x91\\", "x\xEF\xB7\x90", "\xEF\xB7\x91\\", "C:\\M\\7.flac"},
         nullptr},
    };
    test_host::set_library(hostile_library);
    for (const value_case& c : cases) {
        // The pattern alone does not identify a case, since several patterns run on different
        // tracks; the trace therefore names both.
        SCOPED_TRACE(std::string(c.pattern) + " on track " + std::to_string(c.track));
        titleformat_object::ptr script;
        ASSERT_TRUE(compile_command_line(script, c.pattern));
        pfc::string8 command_line;
        // Each case expands a group of one track with index 0, so %path_group% is a single quoted
        // path.
        ASSERT_TRUE(expand_command_line(script, test_host::tracks({c.track}), 0, command_line));
        // The raw command line is printed on failure, because the split arguments alone do not
        // show which escape went wrong.
        EXPECT_EQ(windows_arguments(command_line.str()), c.arguments) << command_line.str();
        if (c.command_line) {
            EXPECT_EQ(command_line.str(), c.command_line);
        }
    }
}

}  // namespace
