// Inputs at and beyond what a run is made for: command lines longer than Windows accepts,
// paths and texts outside ASCII, line breaks where one line is expected, no tracks at all and
// a hundred thousand of them.
#include <algorithm>
#include <cstdio>

#include "config/cfg_service_list.h"
#include "control_driver.h"
#include "guarded_heap.h"
#include "lifetime_check.h"
#include "pfc/string_convert.h"
#include "preferences_window.h"
#include "runner/start_group_run.h"
#include "sdk/contextmenu.h"
#include "sdk/preferences_page.h"
#include "test_host.h"
#include "ui/resource.h"

namespace {

// With two workers by default the order of the starts is not fixed, so tests sort the logged lines
// or ask for one worker.
service_properties input_service(const std::string& path, uint32_t thread_count = 2) {
    service_properties service;
    service.label = "Inputs";
    service.path = path;
    service.thread_count = thread_count;
    service.wait_process = 1;
    return service;
}

// Takes its own copy, so the caller's list keeps its order.
std::vector<std::string> sorted(std::vector<std::string> lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Counts UTF-16 units, as Windows does for its limit: a note emoji takes four bytes in UTF-8 and
// counts as 2 here.
size_t utf16_length(const std::string& utf8) { return pfc::utf16_from_utf8(utf8).size(); }

// The part that launch failures share. Where a reason is given, it follows as a line of its own,
// which the tests append.
std::string failed_launch(const std::string& command_line) {
    return "Failed to execute service!\nCommandline: " + command_line + "\n";
}

// Under VELMARIN_GUARDED_HEAP=1 (the faults_guarded test) every block the test makes while
// it runs ends against a page that cannot be touched.
class hostile_input : public reliability_fixture {
    // As a member it is built after the base fixture's constructor has run and goes before the
    // base's destructor, so the guard covers the test body but neither of those two.
    guarded_heap::scope m_guarded;
};

// Windows takes at most 32,767 UTF-16 characters with the terminating zero; what it would
// refuse is refused as a launch that failed, also where the platform would take more.
TEST_F(hostile_input, command_lines_longer_than_windows_accepts_fail_to_launch) {
    // The limit is tried from both sides: 32766 characters and the zero make 32767, which fits,
    // and one more does not. The euro case has the same count but almost three times the bytes, so
    // a check that counted bytes would refuse it.
    const struct {
        const char* name;
        std::string filler;  // one UTF-16 character, repeated up to the length
        size_t utf16_characters;
        bool launched;
    } cases[] = {
        {"at the limit", "x", 32766, true},
        {"one beyond", "x", 32767, false},
        {"far beyond", "x", 100000, false},
        {"at the limit in euro signs, three bytes each in UTF-8", "\xE2\x82\xAC", 32766, true},
    };
    test_host::set_library(album_library(1));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the log of the case before, whose starts would otherwise be read as this one's.
        // On the first case there may be nothing to delete, and the result is ignored.
        DeleteFileW(pfc::utf16_from_utf8(log_path()).c_str());
        std::string command_line = probe_command(log_path(), "--exit 0 ");
        // The head varies with the log path, so the filler is measured from it to reach the exact
        // total.
        const size_t head = utf16_length(command_line);
        for (size_t i = head; i < c.utf16_characters; ++i) command_line += c.filler;
        // Catches a filler of more than one UTF-16 unit, which would overshoot the count the case
        // stands for.
        ASSERT_EQ(utf16_length(command_line), c.utf16_characters);
        run_service(input_service(command_line), test_host::all_tracks());
        test_host::wait_idle();
        if (c.launched) {
            // The whole line is compared as the program received it, so a line cut short on the
            // way would fail here too.
            EXPECT_EQ(start_command_lines(read_log()), std::vector<std::string>{command_line});
            EXPECT_TRUE(take_messages().empty());
        } else {
            EXPECT_TRUE(read_log().empty());
            const std::string why = "The command line is " + std::to_string(c.utf16_characters) +
                                    " characters long; Windows takes at most 32766.\n";
            EXPECT_EQ(take_messages(), std::vector<std::string>{popup_event(failed_launch(command_line) + why)});
        }
    }
}

TEST_F(hostile_input, paths_and_labels_outside_ascii_reach_the_program_unchanged) {
    // Five tracks in four albums: the two Homogenic tracks form one group and the others one each.
    // A \x escape takes in every hex digit after it, so text that goes on with 0-9 or a-f needs
    // the literal split at that point.
    test_host::set_library(
        "location\talbum\targuments\n"
        "file://C:\\Musik\\Bj\xC3\xB6rk\\01 J\xC3\xB3ga.flac\tHomogenic\t--exit 0\n"
        "file://C:\\Musik\\Bj\xC3\xB6rk\\02 Hunter.flac\tHomogenic\t--exit 0\n"
        "file://C:\\\xE9\x9F\xB3\xE6\xA5\xBD\\\xE5\x9D\x82\xE6\x9C\xAC\\01 \xE6\x88\xA6\xE5\xA0\xB4.flac\t"
        "\xE6\x88\xA6\xE5\xA0\xB4\t--exit 0\n"
        "file://C:\\Music\\Emoji \xF0\x9F\x8E\xB5\\01 \xE2\x9C\x93.flac\t\xF0\x9F\x8E\xB5\t--exit 1\n"
        "file://"
        "C:\\\xD0\x9C\xD1\x83\xD0\xB7\xD1\x8B\xD0\xBA\xD0\xB0\\01.flac\t\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE\t--exit 0\n");
    service_properties service = input_service(probe_command(log_path(), "%arguments% %path_group%"));
    service.label = "Zw\xC3\xB6lf \xE2\x82\xAC \xF0\x9F\x8E\xB5";
    service.grouping_pattern = "%album%";
    run_service(service, test_host::all_tracks());
    test_host::wait_idle();

    // The one group whose program exits with 1, so the one that yields a message. It carries the
    // emoji and the label through the popup as well as through the command line.
    const std::string emoji =
        probe_command(log_path(), "--exit 1 \"C:\\Music\\Emoji \xF0\x9F\x8E\xB5\\01 \xE2\x9C\x93.flac\"");
    // Two workers may start the groups in either order, hence the sorting. The Homogenic line
    // holds both paths, each in its own quotes, with a space between.
    EXPECT_EQ(sorted(start_command_lines(read_log())),
              sorted({probe_command(log_path(),
                                    "--exit 0 \"C:\\Musik\\Bj\xC3\xB6rk\\01 J\xC3\xB3ga.flac\" "
                                    "\"C:\\Musik\\Bj\xC3\xB6rk\\02 Hunter.flac\""),
                      probe_command(log_path(),
                                    "--exit 0 \"C:\\\xE9\x9F\xB3\xE6\xA5\xBD\\\xE5\x9D\x82\xE6\x9C\xAC\\01 "
                                    "\xE6\x88\xA6\xE5\xA0\xB4.flac\""),
                      emoji,
                      probe_command(log_path(),
                                    "--exit 0 \"C:\\\xD0\x9C\xD1\x83\xD0\xB7\xD1\x8B\xD0\xBA\xD0\xB0\\01.flac\"")}));
    EXPECT_EQ(take_messages(),
              std::vector<std::string>{popup_event(
                  "Zw\xC3\xB6lf \xE2\x82\xAC \xF0\x9F\x8E\xB5 returned error code.\nCommandline: " + emoji + "\n")});
}

// A line break is a character like any other: in a label it shows in the message, in the
// command line it reaches the program, in the grouping pattern it is part of every value.
TEST_F(hostile_input, line_breaks_in_labels_and_patterns) {
    test_host::set_library(album_library(3));
    // No log is named here, so the exit code is what makes each run visible: the message for code
    // 1 repeats the command line, line break included. One worker keeps the messages in the order
    // of the groups.
    service_properties service = input_service("\"probe.exe\" --exit 1 \"two\nlines\" %group_index%", 1);
    service.label = "Line one\nLine two";
    service.grouping_pattern = "%album%\n%date%\r\n";
    run_service(service, test_host::all_tracks());
    test_host::wait_idle();
    std::string expected;
    for (int k = 0; k < 3; ++k)
        expected += "Line one\nLine two returned error code.\nCommandline: \"probe.exe\" --exit 1 \"two\nlines\" " +
                    std::to_string(k) + "\n";
    // Three groups, yet one event: the run gathers its messages and shows them together.
    EXPECT_EQ(take_messages(), std::vector<std::string>{popup_event(expected)});

    // The same pattern again with a logging command. Its line breaks are equal in every group's
    // value, so they neither merge nor split groups: three albums still give indexes 0, 1 and 2.
    service = input_service(group_command(log_path()));
    service.grouping_pattern = "%album%\n%date%\r\n";
    run_service(service, test_host::all_tracks());
    test_host::wait_idle();
    EXPECT_EQ(
        sorted(start_command_lines(read_log())),
        (std::vector<std::string>{probe_command(log_path(), "--exit 0 0"), probe_command(log_path(), "--exit 0 1"),
                                  probe_command(log_path(), "--exit 0 2")}));
}

TEST_F(hostile_input, an_empty_library_starts_no_job) {
    test_host::set_library("location\talbum\n");
    // The counter also holds jobs from earlier runs, so the test compares it before and after
    // instead of expecting zero.
    const size_t jobs_before = test_host::jobs_started();
    run_service(input_service(group_command(log_path())), test_host::all_tracks());
    test_host::wait_idle();
    EXPECT_EQ(test_host::jobs_started(), jobs_before);
    EXPECT_EQ(take_messages(), std::vector<std::string>{popup_event("No input items.\n")});
}

// 50 albums of 2,000 tracks each, selected with a thousand of them twice.
TEST_F(hostile_input, a_hundred_thousand_tracks) {
    constexpr size_t albums = 50, tracks_per_album = 2000;
    std::string tsv = "location\talbum\n";
    for (size_t a = 1; a <= albums; ++a)
        for (size_t t = 1; t <= tracks_per_album; ++t)
            tsv += "file://C:\\Music\\Album " + std::to_string(a) + "\\" + std::to_string(t) + ".flac\tAlbum " +
                   std::to_string(a) + "\n";
    test_host::set_library(tsv);
    metadb_handle_list_t selection = test_host::all_tracks();
    ASSERT_EQ(selection.get_count(), albums * tracks_per_album);
    // The last index is 999 * 97 = 96903, below 100,000, so each addition repeats a track of the
    // original selection and not one added here.
    for (size_t i = 0; i < 1000; ++i) selection.add_item(selection[i * 97]);

    // A group's line holds its index, its album and the name of its first track: group 0 gives 0
    // "Album 1" 1.
    service_properties service = input_service(probe_command(log_path(), "%group_index% \"%album%\" %filename%"), 8);
    service.grouping_pattern = "%album%";
    run_service(service, selection);
    test_host::wait_idle();
    std::vector<std::string> expected;
    for (size_t a = 1; a <= albums; ++a)
        expected.push_back(probe_command(log_path(), std::to_string(a - 1) + " \"Album " + std::to_string(a) + "\" 1"));
    // Sorting both sides hides the order in which eight workers start, but the index inside each
    // line still pins the order of the groups: Album 10 must be 9, where plain text order would
    // make it 1.
    EXPECT_EQ(sorted(start_command_lines(read_log())), sorted(expected)) << "natural order: Album 9 before Album 10";
    // One position per group: the repeated tracks add no groups of their own.
    EXPECT_EQ(test_host::last_progress_positions().size(), albums);
    EXPECT_TRUE(take_messages().empty());

    // every album's paths together are longer than a command line can be
    DeleteFileW(pfc::utf16_from_utf8(log_path()).c_str());
    // The shortest quoted path, that of track 1 in Album 1, has 25 characters, so 2,000 of them
    // take at least 50,000, well past 32766.
    service.path = probe_command(log_path(), "%path_group%");
    // A worker ends at its first failed launch. With one worker that leaves a single refusal, for
    // the first group, and a predictable text.
    service.thread_count = 1;
    run_service(service, selection);
    test_host::wait_idle();
    EXPECT_TRUE(read_log().empty());
    // The expected line as the run should build it: tracks in number order, 2 before 10, a space
    // before each path but the first, and each path once although the selection repeats some
    // tracks.
    std::string first_album;
    for (size_t t = 1; t <= tracks_per_album; ++t)
        first_album += (t > 1 ? " \"" : "\"") + std::string("C:\\Music\\Album 1\\") + std::to_string(t) + ".flac\"";
    const std::string refused = probe_command(log_path(), first_album);
    const std::string why = "The command line is " + std::to_string(utf16_length(refused)) +
                            " characters long; Windows takes at most 32766.\n";
    // The refused group counts among those not run, so the closing line speaks of all 50 of 50.
    EXPECT_EQ(take_messages(), std::vector<std::string>{
                                   popup_event(failed_launch(refused) + why + groups_not_run(albums, albums))});
}

// The host compiles patterns only to a certain depth; deeper ones are compile errors, not a
// stack that runs out, both where the run request compiles them and where the workers do.
TEST_F(hostile_input, patterns_nested_deeper_than_the_host_compiles) {
    // The brackets balance and the innermost field is an ordinary one, so depth is the one thing
    // the host can object to.
    std::string nested;
    for (int i = 0; i < 100000; ++i) nested += "[$if2(";
    nested += "%album%";
    for (int i = 0; i < 100000; ++i) nested += ",x)]";
    test_host::set_library(album_library(2));

    // Here the nested text is the command line and the grouping pattern stays the default, so the
    // run starts and the workers meet the error.
    service_properties service = input_service(nested);
    run_service(service, test_host::all_tracks());
    test_host::wait_idle();
    // One error from each of the two workers, with no line break between them, then both groups as
    // not run.
    EXPECT_EQ(take_messages(), std::vector<std::string>{popup_event(
                                   "Titleformat compile error!Titleformat compile error!\n" + groups_not_run(2, 2))});

    // Now the nested text is the grouping pattern, compiled before there is a job: the count of
    // jobs must not move, and the error comes once instead of once per worker.
    const size_t jobs_before = test_host::jobs_started();
    service = input_service(group_command(log_path()));
    service.grouping_pattern = nested;
    run_service(service, test_host::all_tracks());
    test_host::wait_idle();
    EXPECT_EQ(test_host::jobs_started(), jobs_before);
    EXPECT_EQ(take_messages(), std::vector<std::string>{popup_event("Titleformat compile error!\n")});
    EXPECT_TRUE(read_log().empty());
}

// Stored strings are taken as they are, valid UTF-8 or not: the page and the menu show them,
// a command line that is not UTF-8 is refused rather than cut short, and the list writes back
// the bytes it read.
TEST_F(hostile_input, stored_strings_that_are_not_utf8) {
    // C3 announces a second byte that x cannot be, and FF occurs nowhere in UTF-8. The four texts
    // differ in their bad bytes, so each field has its own way to go wrong.
    service_properties stored = input_service(probe_command(log_path(), "--exit 0 caf\xC3x \xFF"), 1);
    stored.label = "Bad \xFF\xFE label";
    stored.grouping_pattern = "%album%\xE0\x80";
    stored.filter = "NOT album HAS \xFF";
    // Writes the record out and reads it back, so that page, menu and run below work on what came
    // from stored bytes. The first buffer is kept for the comparison at the end.
    cfg_service_properties_list.remove_all();
    cfg_service_properties_list.add_item(stored);
    stream_writer_buffer_simple written;
    abort_callback_dummy abort;
    cfg_service_properties_list.get_data_raw(&written, abort);
    cfg_service_properties_list.remove_all();
    stream_reader_memblock_ref reader(written.m_buffer.data(), written.m_buffer.size());
    cfg_service_properties_list.set_data_raw(&reader, written.m_buffer.size(), abort);
    test_host::set_library(album_library(1));

    {
        service_enum_t<preferences_page> pages;
        service_ptr_t<preferences_page> page;
        // The inner block closes the page and its window before the menu is built.
        ASSERT_TRUE(pages.next(page));
        preferences_window window(*page, nullptr, false);
        // Each of the two bad bytes shows as its own replacement character, EF BF BD in UTF-8.
        EXPECT_EQ(control_driver::row_texts(GetDlgItem(window.page(), IDC_SERVICE_LIST)),
                  std::vector<std::string>{"Bad \xEF\xBF\xBD\xEF\xBF\xBD label"});
    }
    const auto item = standard_api_create_extension_t<contextmenu_item_v2>();
    const metadb_handle_list_t tracks = test_host::tracks({0});
    std::unique_ptr<contextmenu_item_node_root> popup(item->instantiate_item(0, tracks, contextmenu_caller_undefined));
    pfc::string8 text;
    unsigned flags = 0;
    // The list holds one record, so the first child is its command.
    contextmenu_item_node* command = popup->get_child(0);
    EXPECT_TRUE(command->get_display_data(text, flags, tracks, contextmenu_caller_undefined));
    // Unlike the page's row, the menu text must come back with the original bytes, not with
    // replacement characters.
    EXPECT_EQ(text.str(), stored.label.str());
    command->execute(tracks, contextmenu_caller_undefined);
    // The menu goes before the wait, when the run may still be under way, so the run must not
    // depend on the menu's nodes.
    popup.reset();
    test_host::wait_idle();

    EXPECT_TRUE(read_log().empty());
    std::vector<std::string> messages = take_messages();
    // whether the host's filter takes the text is the host's business
    std::erase(messages, console_event("Velmarin: Failed to apply filter!"));
    // The refusal ends after the command line, with no reason on a further line, and quotes the
    // stored bytes as they are.
    EXPECT_EQ(messages, std::vector<std::string>{popup_event(failed_launch(stored.path.str()))});

    stream_writer_buffer_simple written_again;
    cfg_service_properties_list.get_data_raw(&written_again, abort);
    // Equal bytes show that neither the conversions for display nor the run changed the stored
    // record.
    EXPECT_EQ(written_again.m_buffer, written.m_buffer);
}

}  // namespace

namespace {

// Filter texts that the host's query parser refuses or takes apart with effort: the run goes
// on, each group's program starts once, and a refused text says so once on the console.
TEST_F(hostile_input, filter_queries_the_host_refuses_or_struggles_with) {
    // Both nested texts are well formed and differ from a plain query in depth alone, 100,000
    // levels each.
    std::string nested_brackets, nested_nots;
    for (int i = 0; i < 100000; ++i) nested_brackets += "(";
    nested_brackets += "album HAS 1";
    for (int i = 0; i < 100000; ++i) nested_brackets += ")";
    for (int i = 0; i < 100000; ++i) nested_nots += "NOT ";
    nested_nots += "album HAS 1";
    std::string long_text = "album HAS " + std::string(1000000, 'x');
    // The text with a zero inside needs its length: 11 characters, the zero and 7 more make 19.
    // Without it the string would end at the zero.
    const std::string queries[] = {
        nested_brackets,
        nested_nots,
        long_text,
        "((((album HAS 1",
        "album HAS 1))))",
        "AND OR NOT",
        "album HAS",
        "album \xFF\xFE HAS \xC3",
        std::string("album HAS 1\0 OR ALL", 19),
        "album GREATER 99999999999999999999",
    };
    test_host::set_library(album_library(2));
    for (const std::string& query : queries) {
        // Cut to 40 bytes, because the longest query runs to a million and would drown a failure's
        // output.
        SCOPED_TRACE(query.substr(0, 40));
        DeleteFileW(pfc::utf16_from_utf8(log_path()).c_str());
        service_properties service = input_service(group_command(log_path()));
        service.filter = query;
        run_service(service, test_host::all_tracks());
        test_host::wait_idle();
        const std::vector<std::string> messages = take_messages();
        const std::vector<std::string> started = start_command_lines(read_log());
        // Which queries are refused is left to the host, so the checks below accept three
        // outcomes, each with its own number of starts. Two groups allow two starts at most.
        EXPECT_LE(started.size(), 2u);
        if (started.size() == 2) {
            // The lines differ in the group index, so two equal ones would mean that one group ran
            // twice and the other not at all.
            EXPECT_NE(started[0], started[1]);
        }
        // The whole list is compared, so a second copy of the message, or another beside it, falls
        // through to the last branch and fails there.
        if (messages == std::vector<std::string>{console_event("Velmarin: Failed to apply filter!")}) {
            EXPECT_EQ(started.size(), 2u) << "a refused filter lets every track pass";
        } else if (messages == std::vector<std::string>{popup_event("No input items.\n")}) {
            EXPECT_EQ(started.size(), 0u) << "the filter let no track pass";
        } else {
            EXPECT_EQ(messages, std::vector<std::string>{});
            // With no message the filter was applied and let something through, so at least one
            // group must have started.
            EXPECT_FALSE(started.empty());
        }
        // Prints how the host took each query, since the test passes with more than one outcome.
        std::printf("filter of %u bytes: %s, %u started\n", unsigned(query.size()),
                    messages.empty() ? "applied" : messages[0].c_str(), unsigned(started.size()));
    }
}

}  // namespace
