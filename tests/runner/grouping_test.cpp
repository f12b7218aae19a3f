// From a selection to groups: observed through the info reload, which covers every group of a
// run even when no program could be started.
#include <windows.h>

#include "config/cfg_service_list.h"
#include "run_fixture.h"
#include "runner/start_group_run.h"
#include "test_host.h"

namespace {

// The columns are the fields that patterns and filters name, and the numbers at the row ends are
// the indexes used by the cases. A new row also needs an entry in locations and in cues, which are
// read by the same index.
const char* const library =
    "location\tartist\talbum\tdate\ttag\tunreadable\tsubsong\tcue\n"
    "file://C:\\M\\a10\\1.flac\tArtist 10\tX\t2000\tkeep\t0\t0\t\n"  // 0
    "file://C:\\M\\a9\\2.flac\tArtist 9\tX\t2000\tkeep\t0\t0\t\n"    // 1
    "file://C:\\M\\a9\\1.flac\tArtist 9\tX\t2000\tdrop\t0\t0\t\n"    // 2
    "file://C:\\M\\abba\\1.flac\tABBA\tGold\t1992\tkeep\t0\t0\t\n"   // 3
    "file://C:\\M\\abba\\2.flac\tAbba\tGold\t1992\tkeep\t0\t0\t\n"   // 4
    "file://A:\\first.flac\tZed\tA\t1980\tkeep\t0\t0\t\n"            // 5
    "file://B:\\middle.flac\tZed\tA|B\t1980\tdrop\t0\t0\t\n"         // 6
    "file://C:\\last.flac\tZed\tA\t1980\tkeep\t0\t0\t\n"             // 7
    "file://C:\\M\\a9\\3.flac\tArtist 9\tX\t2000\tkeep\t1\t0\t\n"    // 8: cannot be formatted
    "file://C:\\N\\1.flac\tArtist 1\tY\t2000\tkeep\t0\t0\t\n"        // 9
    "file://C:\\N\\2.flac\tArtist 01\tY\t2000\tkeep\t0\t0\t\n"       // 10: naturally equal to 9
    "file://C:\\N\\3.flac\tartist 1\tY\t2000\tkeep\t0\t0\t\n"        // 11
    "file://C:\\Cue\\album.flac\tCue\tZ\t2000\tkeep\t0\t1\tone\n"    // 12
    "file://C:\\Cue\\album.flac\tCue\tZ\t2000\tkeep\t0\t2\ttwo\n";   // 13: the same file

// Turns a row number into the text that a reload request reports. Rows 12 and 13 have the same
// location, so their order cannot be told from it; the cue in the command line of the failed
// launch shows it.
const char* const locations[] = {
    "file://C:\\M\\a10\\1.flac",  "file://C:\\M\\a9\\2.flac",   "file://C:\\M\\a9\\1.flac",
    "file://C:\\M\\abba\\1.flac", "file://C:\\M\\abba\\2.flac", "file://A:\\first.flac",
    "file://B:\\middle.flac",     "file://C:\\last.flac",       "file://C:\\M\\a9\\3.flac",
    "file://C:\\N\\1.flac",       "file://C:\\N\\2.flac",       "file://C:\\N\\3.flac",
    "file://C:\\Cue\\album.flac", "file://C:\\Cue\\album.flac",
};
// What the service's command line adds for a group whose first track is the row.
const char* const cues[] = {"", "", "", "", "", "", "", "", "", "", "", "", " one", " two"};

using groups = std::vector<std::vector<size_t>>;  // library rows

// The order counts twice in expected: the order of the groups and that of the rows within each.
// The console lines are expected ahead of the message window.
struct grouping_case {
    const char* name;
    std::vector<size_t> selection;
    const char* pattern;
    const char* filter;
    groups expected;
    std::vector<std::string> console;
};

// A run that reloads every group and starts no program at all.
service_properties grouping_service(const char* pattern, const char* filter) {
    service_properties service;
    service.label = "Grouping";
    // The bracketed part appears only where the track has a cue: row 12 gives the program name
    // followed by " one", and row 0 the program name alone.
    service.path = "velmarin-no-such-program.exe[ %cue%]";
    // Both flags are needed, since a run without either of them sends no reload requests and its
    // groups could not be seen.
    service.wait_process = 1;
    service.reload_info = 1;
    service.grouping_pattern = pattern;
    service.filter = filter;
    return service;
}

class grouping : public run_fixture {};

// A group is a stretch of neighbours with equal value in the sorted selection, not all tracks of
// that value. Rows 5 and 7 share album A, but row 6 with "A|B" sorts between them, so they stay
// apart. They do so even when the filter rejects row 6, which means that the cuts are made with
// the rejected tracks still in place.
TEST_F(grouping, cuts_the_sorted_selection_into_groups_of_equal_value) {
    // The selection order has no influence, and a repeated handle counts once. Natural order puts
    // "Artist 9" before "Artist 10", hence {2, 1} before {0}, while "ABBA" and "Abba" fall into
    // one group. An empty pattern gives a single group sorted by path, with a9 before a10 before
    // abba. Row 8 cannot be formatted and is dropped without a message. A filter that cannot be
    // applied lets every track through and leaves one line in the console.
    const grouping_case cases[] = {
        {"repeated handles", {0, 0, 0}, default_grouping_pattern, "", {{0}}, {}},
        {"a track held twice", {2, 1, 2}, default_grouping_pattern, "", {{2, 1}}, {}},
        {"case-insensitive values in natural order",
         {0, 1, 2, 3, 4},
         default_grouping_pattern,
         "",
         {{3, 4}, {2, 1}, {0}},
         {}},
        {"filter rejects", {0, 1, 2}, "%artist%", "tag IS keep", {{1}, {0}}, {}},
        {"longer value sorts between shorter ones", {5, 6, 7}, "%album%", "", {{5}, {6}, {7}}, {}},
        {"rejected track still closes a group", {7, 6, 5}, "%album%", "tag IS keep", {{5}, {7}}, {}},
        {"empty pattern", {3, 0, 1, 2}, "", "", {{2, 1, 0, 3}}, {}},
        {"tracks that cannot be formatted", {8, 1, 2}, "%artist%", "", {{2, 1}}, {}},
        // the natural comparison of the sort finds "Artist 1" and "Artist 01" equal, so their
        // paths interleave them; the groups' own comparison does not
        {"values equal only to the natural comparison", {11, 10, 9}, "%artist%", "", {{9}, {10}, {11}}, {}},
        {"subsongs of one file in subsong order", {13, 12}, "%artist%", "", {{12, 13}}, {}},
        {"a filter of blanks is in force",
         {0, 1, 2},
         "%artist%",
         "   ",
         {{2, 1}, {0}},
         {console_event("Velmarin: Failed to apply filter!")}},
        {"filter the host rejects",
         {0, 1, 2},
         "%artist%",
         "(artist HAS",
         {{2, 1}, {0}},
         {console_event("Velmarin: Failed to apply filter!")}},
    };
    test_host::set_library(library);
    for (const grouping_case& c : cases) {
        SCOPED_TRACE(c.name);
        run_service(grouping_service(c.pattern, c.filter), test_host::tracks(c.selection));
        test_host::wait_idle();

        // Builds the expected lists from the row numbers, since the requests are known by their
        // locations only.
        std::vector<std::vector<std::string>> expected;
        for (const auto& group : c.expected) {
            expected.emplace_back();
            for (size_t row : group) expected.back().push_back(locations[row]);
        }
        std::vector<std::vector<std::string>> reloaded;
        for (const auto& request : test_host::take_reload_requests()) reloaded.push_back(request.locations);
        EXPECT_EQ(reloaded, expected);

        // the first group's launch fails and ends the only worker; the failed group is not run either
        std::vector<std::string> messages = c.console;
        const size_t count = c.expected.size();
        // The cue is that of the first row of the first group: for {12, 13} it is " one", which
        // shows that subsong 1 came first. The closing text about groups not run appears only with
        // more than one group: three groups give groups_not_run(3, 3), with the failed one
        // counted, and a single group gives nothing.
        messages.push_back(popup_event("Failed to execute service!\nCommandline: velmarin-no-such-program.exe" +
                                       std::string(cues[c.expected[0][0]]) + "\n" +
                                       (count > 1 ? groups_not_run(count, count) : "")));
        EXPECT_EQ(take_messages(), messages);
    }
}

// These requests are refused before a job exists, so beside the message window there must be no
// trace of a run: no job, no change of directory and no reload.
TEST_F(grouping, a_request_that_cannot_start_shows_why_and_starts_nothing) {
    struct refusal {
        const char* name;
        std::vector<size_t> selection;
        const char* pattern;
        const char* message;
    };
    const refusal cases[] = {
        {"empty selection", {}, default_grouping_pattern, "No input items.\n"},
        {"pattern that does not compile", {0, 1}, "%album", "Titleformat compile error!\n"},
        {"unbalanced bracket", {0, 1}, "[%album%", "Titleformat compile error!\n"},
    };
    test_host::set_library(library);
    // A run that starts moves the process to the host program's folder. Starting from another
    // folder makes such a move visible.
    SetCurrentDirectoryW(L"C:\\");
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter keeps growing across the cases, so only the difference to its earlier value
        // says something about this request.
        const size_t jobs_before = test_host::jobs_started();
        run_service(grouping_service(c.pattern, ""), test_host::tracks(c.selection));
        test_host::wait_idle();
        EXPECT_EQ(take_messages(), std::vector<std::string>{popup_event(c.message)});
        EXPECT_EQ(test_host::jobs_started(), jobs_before);
        EXPECT_EQ(current_directory(), "C:\\");
        EXPECT_TRUE(test_host::take_reload_requests().empty());
    }
}

// An empty selection is refused before a job starts, but here the tracks go missing only through
// the filter. The job therefore starts, and the same message comes from the run itself.
TEST_F(grouping, a_filter_that_matches_nothing_still_runs_and_reports_no_input) {
    const struct {
        const char* path;
        // With both an empty path and no groups, the message about the command line is the only
        // one shown.
        const char* message;
    } cases[] = {{"velmarin-no-such-program.exe", "No input items.\n"},
                 {"", "Commandline is empty.\n"}};  // looked at first
    test_host::set_library(library);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const size_t jobs_before = test_host::jobs_started();
        // No row carries the tag "nothing", so each of the three tracks is rejected.
        service_properties service = grouping_service("%artist%", "tag IS nothing");
        service.path = c.path;
        run_service(service, test_host::tracks({0, 1, 2}));
        test_host::wait_idle();
        EXPECT_EQ(test_host::jobs_started(), jobs_before + 1);
        EXPECT_EQ(take_messages(), std::vector<std::string>{popup_event(c.message)});
        EXPECT_TRUE(test_host::take_reload_requests().empty());
    }
}

TEST_F(grouping, a_service_index_outside_the_list_starts_nothing) {
    test_host::set_library(library);
    // Counts on a list that is empty at the start of the test: with one service added, 0 is the
    // only valid index and 1 is the first past the end. Such a request ends without a message.
    cfg_service_properties_list.add_item(grouping_service("%artist%", ""));
    const size_t jobs_before = test_host::jobs_started();
    start_group_run(1, test_host::tracks({0, 1}));
    test_host::wait_idle();
    EXPECT_EQ(test_host::jobs_started(), jobs_before);
    EXPECT_TRUE(take_messages().empty());
}

}  // namespace
