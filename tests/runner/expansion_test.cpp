// The command line of one group: the service's path pattern against the group's first track,
// with %path_group% and %group_index% supplied by the component.
#include "run_fixture.h"
#include "runner/expand_command_line.h"
#include "sdk/titleformat.h"
#include "test_host.h"

namespace {

// The numbers at the row ends are the indexes that the cases use. Rows 4 and 5 differ only in
// their subsong, and the double space in row 2 has to survive the expansion.
const char* const library =
    "location\tsubsong\tartist\n"
    "file://C:\\Music\\One\\01.flac\t0\tAnn\n"         // 0
    "file://C:\\Music\\One\\02.flac\t0\tBob\n"         // 1
    "file://C:\\Music\\Two  Words\\03.flac\t0\tCid\n"  // 2
    "\t0\tDan\n"                                       // 3: no location
    "file://C:\\Music\\Cue\\album.flac\t1\tEve\n"      // 4
    "file://C:\\Music\\Cue\\album.flac\t2\tEve\n";     // 5: the same file

// One expansion: group lists library rows in the order in which the tracks are handed over, so its
// first entry supplies the ordinary fields, and index is the number that %group_index% prints.
struct expansion_case {
    const char* name;
    const char* pattern;
    std::vector<size_t> group;
    uint32_t index;
    const char* expected;
};

class expansion : public run_fixture {};

TEST_F(expansion, fills_in_the_group_fields_and_reads_the_rest_from_the_first_track) {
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
    const auto compiler = standard_api_create_t<titleformat_compiler>();
    for (const expansion_case& c : cases) {
        SCOPED_TRACE(c.name);
        titleformat_object::ptr script;
        ASSERT_TRUE(compiler->compile(script, c.pattern));
        // Filled beforehand to show that the expansion replaces the text and does not append to
        // it.
        pfc::string8 command_line = "left over";
        // The track order decides: {1, 0, 2} with "%artist%" gives "Bob" from row 1, although row
        // 0 is also in the group.
        ASSERT_TRUE(expand_command_line(script, test_host::tracks(c.group), c.index, command_line));
        EXPECT_EQ(command_line.str(), c.expected);
    }
}

}  // namespace
