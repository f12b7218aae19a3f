// host.exe's command line, run as a child process with the host's test component.
#include <gtest/gtest.h>

#include <filesystem>

#include "host_process.h"

namespace {

// The status of a command in which the component showed a message or printed a console line,
// as every command of the test component that runs does.
constexpr DWORD reported = 3;

const std::string library_text =
    "location\tartist\ttitle\n"
    "file://C:\\Music\\A\\01.flac\tAlpha\tOne\n"
    "file://C:\\Music\\B\\02.flac\tBeta\tTwo\n";

// The test component's counter as config.bin stores it: GUID, length 4, value.
std::string stored_counter(uint32_t value) {
    // The bytes stand in the order a GUID has in memory, its first three fields low byte first, so
    // they do not read like the text form in braces that the menu prints.
    const unsigned char guid[16] = {0x10, 0x2a, 0x1e, 0x5b, 0x3d, 0x7c, 0x8f, 0x4e,
                                    0x91, 0x0a, 0x2b, 0x3c, 0x4d, 0x5e, 0x6f, 0x70};
    std::string bytes(reinterpret_cast<const char*>(guid), 16);
    // The explicit size 4 is needed: built from the literal alone, the string would end at the
    // first zero byte and hold one byte instead of four.
    bytes += std::string("\x04\x00\x00\x00", 4);
    // Lowest byte first: 5 becomes 05 00 00 00. A whole entry is 16 + 4 + 4 = 24 bytes, which the
    // tests compare with the entire config.bin.
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// gtest makes a new fixture object for each test, so tests do not share a scratch member. Runs
// within one test do share the profile folder, so a later run sees the configuration that an
// earlier one wrote.
class host_command_line_test : public testing::Test {
protected:
    // host.exe with a profile of this test, the test component and, unless told, the library.
    host_run host(std::vector<std::string> arguments, bool with_library = true) {
        // Host options go first and the caller's arguments last, so a test can pass further host
        // options such as --json, followed by the command and the command's own options.
        std::vector<std::string> full = {"--profile", profile(), "--component",
                                         program_folder() + "hostrt_component.dll"};
        // scratch.write gives back the path of the file it wrote, which becomes the value of
        // --library. The file is written again on every call, with the same content.
        if (with_library) full.insert(full.end(), {"--library", scratch.write("library.tsv", library_text)});
        full.insert(full.end(), arguments.begin(), arguments.end());
        return run_host(full);
    }
    // scratch.path() ends with a separator, so names are appended directly. The profile folder is
    // not created here: a test that needs a config.bin before its first run has to create the
    // folder first.
    std::string profile() const { return scratch.path() + "profile"; }

    scratch_folder scratch;
};

TEST_F(host_command_line_test, usage_errors_and_bad_files_end_with_one_line_and_status_2) {
    const std::string missing_library = scratch.path() + "missing.tsv";
    const std::string malformed_library =
        scratch.write("malformed.tsv", "location\tartist\nfile://C:\\a.flac\tA\tstray cell\n");
    const std::string not_a_dll = scratch.write("fake.dll", "not a program");
    // A line break alone gives no header, so this file counts as empty although it has two bytes.
    const std::string empty_library = scratch.write("empty.tsv", "\r\n");
    const std::string duplicated_library =
        scratch.write("duplicated.tsv", "location\tartist\nfile://C:\\a.flac\tA\nfile://C:\\a.flac\tB\n");
    const std::string component = program_folder() + "hostrt_component.dll";
    struct case_t {
        std::vector<std::string> arguments;
        std::string message_part;
    };
    // Each list follows a --profile that the loop puts in front. The case with its own --profile
    // therefore gives that option twice, and the later value counts, whereas --tracks given twice
    // is an error. Without --library there are no tracks, so even index 0 is out of range.
    const case_t cases[] = {
        {{"--library", missing_library, "info"}, "missing.tsv: file not found"},
        {{"--library", malformed_library, "info"}, "line 2"},
        {{"--component", component, "frobnicate"}, "unknown command frobnicate"},
        {{"--library", scratch.path(), "info"}, "host: " + scratch.path() + " is a folder"},
        {{"--library", empty_library, "info"}, "empty.tsv: the file is empty"},
        {{"--library", duplicated_library, "info"}, "line 3: the same location and subsong as line 2"},
        {{"--component", scratch.path() + "missing.dll", "info"},
         "host: cannot load the component " + scratch.path() + "missing.dll: file not found"},
        {{"--component", scratch.path(), "info"}, "host: the component " + scratch.path() + " is a folder"},
        {{"--component", not_a_dll, "info"}, "host: " + not_a_dll + " is not a component that this host can load"},
        {{"--component", program_folder() + "shared.dll", "info"},
         "host: " + program_folder() + "shared.dll is not a component that this host can load"},
        {{"--profile", not_a_dll, "info"}, "host: the profile " + not_a_dll + " is a file, not a folder"},
        {{"--bogus", "info"}, "unknown option --bogus"},
        {{"--library"}, "option --library needs a value"},
        {{"--component", component}, "no command given"},
        {{"--component", component, "info", "extra"}, "unexpected argument extra"},
        {{"--component", component, "menu", "--what", "x"}, "unknown option --what"},
        {{"--component", component, "run"}, "missing SEL"},
        {{"--component", component, "run", "7"}, "no command 7 in the menu"},
        {{"--component", component, "run", "{00000000-0000-0000-0000-000000000000}"},
         "host: no command {00000000-0000-0000-0000-000000000000}"},
        {{"--component", component, "run", "-1"}, "bad SEL"},
        {{"--component", component, "run", "{not-a-guid}"}, "bad GUID"},
        {{"--component", component, "run", "0", "--tracks", "0"}, "no track 0 in the library (it has 0)"},
        {{"--component", component, "run", "0", "--tracks", "x"}, "bad track index"},
        {{"--component", component, "run", "0", "--abort-after", "-2"}, "bad --abort-after value"},
        {{"--component", component, "run", "0", "--tracks", "0", "--tracks", "0"}, "given twice"},
    };
    for (const case_t& c : cases) {
        // The command line is built here and not by host(), which would add a working component
        // and library and so hide the cases that leave them out or give bad ones.
        std::vector<std::string> arguments = {"--profile", profile()};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const host_run run = run_host(arguments);
        const std::string shown = testing::PrintToString(c.arguments);
        EXPECT_EQ(run.exit_code, 2u) << shown;
        // An ASSERT because err[0] is read next. It ends the whole test, so the cases after a
        // failing one are not run.
        ASSERT_EQ(run.err.size(), 1u) << shown;
        // rfind with start position 0 can match at the beginning only, so this checks that the
        // line starts with the prefix.
        EXPECT_EQ(run.err[0].rfind("host: ", 0), 0u) << shown << ": " << run.err[0];
        EXPECT_NE(run.err[0].find(c.message_part), std::string::npos) << shown << ": " << run.err[0];
        EXPECT_TRUE(run.out.empty()) << shown;
    }
}

TEST_F(host_command_line_test, help_describes_every_command_and_the_output) {
    const host_run run = run_host({"--help"});
    EXPECT_EQ(run.exit_code, 0u);
    ASSERT_FALSE(run.out.empty());
    EXPECT_EQ(run.out[0], "Usage: host.exe [--profile DIR] [--library FILE] [--component DLL] [--json] COMMAND ...");
    // The lines are joined with their line breaks so that a part ending in \n also proves that
    // nothing follows it on its line.
    std::string text;
    for (const auto& line : run.out) text += line + "\n";
    for (const char* part : {"  info\n", "  menu [--select QUERY] [--tracks ROWS]\n",
                             "  run SEL [--select QUERY] [--tracks ROWS] [--abort-after K]\n", "popup: TITLE: TEXT",
                             "reload: N: LOCATION | LOCATION"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
}

TEST_F(host_command_line_test, info_shows_the_version_record_validation_and_about_text) {
    const host_run run = host({"info"});
    EXPECT_EQ(run.exit_code, 0u);
    // The about text is a raw string: its \n is a backslash and an n. The host prints line breaks
    // in this escaped form, so a text of several lines still takes one line of output.
    EXPECT_EQ(run.out,
              (std::vector<std::string>{"name: Host test component", "version: 0.1", "file: hostrt_component.dll",
                                        "installed: yes", R"(about: Drives the host in its tests\n\nNo credits)"}));
    EXPECT_TRUE(run.err.empty());
}

TEST_F(host_command_line_test, menu_lists_the_popup_and_its_commands) {
    const host_run run = host({"menu"});
    EXPECT_EQ(run.exit_code, 0u);
    // The popup's name comes first, then one line per command with tabs between name, help and
    // GUID. The position among the commands, from 0, is the number that run takes: 0 is Count, 1
    // is Job, 2 is Break.
    EXPECT_EQ(run.out, (std::vector<std::string>{
                           "Host test",
                           "Count\tAdds one to the stored counter\t{5B1E2A12-7C3D-4E8F-910A-2B3C4D5E6F72}",
                           "Job\tMoves the progress once per track\t{5B1E2A13-7C3D-4E8F-910A-2B3C4D5E6F73}",
                           "Break\tMakes the configuration fail to save\t{5B1E2A14-7C3D-4E8F-910A-2B3C4D5E6F74}",
                       }));
}

TEST_F(host_command_line_test, run_executes_a_command_over_the_selection_and_waits_for_everything) {
    struct case_t {
        std::vector<std::string> arguments;
        std::vector<std::string> out;
        std::vector<std::string> err = {};
    };
    // Without --tracks the whole library is selected, hence 2 steps. The list "1,0,1" keeps its
    // order and its repeats, giving 3 steps. A query narrows the given tracks: "0,1,0" with artist
    // IS alpha leaves track 0 twice. Abort after one group stops the job at 1 step, yet the reload
    // still names both tracks. Queries ignore case, and so does a GUID given as SEL.
    const case_t cases[] = {
        {{"run", "0"}, {"console: count: 1"}},
        {{"run", "1"},
         {"popup: Test job: 2 steps\\n", "reload: 2: file://C:\\Music\\A\\01.flac | file://C:\\Music\\B\\02.flac"}},
        {{"run", "1", "--tracks", "1,0,1"},
         {"popup: Test job: 3 steps\\n",
          "reload: 3: file://C:\\Music\\B\\02.flac | file://C:\\Music\\A\\01.flac | file://C:\\Music\\B\\02.flac"}},
        {{"run", "{5b1e2a13-7c3d-4e8f-910a-2b3c4d5e6f73}", "--tracks", "1"},
         {"popup: Test job: 1 steps\\n", "reload: 1: file://C:\\Music\\B\\02.flac"}},
        {{"run", "1", "--abort-after", "1"},
         {"popup: Test job: 1 steps, aborted\\n",
          "reload: 2: file://C:\\Music\\A\\01.flac | file://C:\\Music\\B\\02.flac"},
         {"host: Abort was pressed after 1 group"}},
        {{"run", "1", "--select", "artist HAS bet"},
         {"popup: Test job: 1 steps\\n", "reload: 1: file://C:\\Music\\B\\02.flac"}},
        {{"run", "1", "--tracks", "0,1,0", "--select", "artist IS alpha"},
         {"popup: Test job: 2 steps\\n", "reload: 2: file://C:\\Music\\A\\01.flac | file://C:\\Music\\A\\01.flac"}},
    };
    for (const case_t& c : cases) {
        const host_run run = host(c.arguments);
        const std::string shown = testing::PrintToString(c.arguments);
        // A run that succeeds ends with 3, not 0, because the component showed something.
        EXPECT_EQ(run.exit_code, reported) << shown;
        EXPECT_EQ(run.out, c.out) << shown;
        EXPECT_EQ(run.err, c.err) << shown;
    }
}

TEST_F(host_command_line_test, a_query_that_the_host_rejects_is_a_usage_error) {
    const host_run run = host({"run", "1", "--select", "artist HAS"});
    // The query lacks the value after HAS. The status is the one for usage errors, and the empty
    // output below shows that the job did not run.
    EXPECT_EQ(run.exit_code, 2u);
    ASSERT_EQ(run.err.size(), 1u);
    EXPECT_EQ(run.err[0].rfind("host: bad query \"artist HAS\"", 0), 0u) << run.err[0];
    EXPECT_TRUE(run.out.empty());
}

TEST_F(host_command_line_test, a_run_without_library_has_no_tracks) {
    const host_run run = host({"run", "1"}, false);
    EXPECT_EQ(run.exit_code, reported);
    // The job runs even over nothing. With no locations the line ends right after the colon.
    EXPECT_EQ(run.out, (std::vector<std::string>{"popup: Test job: 0 steps\\n", "reload: 0:"}));
}

TEST_F(host_command_line_test, configuration_is_read_at_start_and_written_at_exit) {
    // Every call is a process of its own, so the 2 printed by the second run can come only from
    // the stored file.
    EXPECT_EQ(host({"run", "0"}).out, std::vector<std::string>{"console: count: 1"});
    EXPECT_EQ(scratch.read("profile\\config.bin"), stored_counter(1));
    EXPECT_EQ(host({"run", "0"}).out, std::vector<std::string>{"console: count: 2"});
    EXPECT_EQ(scratch.read("profile\\config.bin"), stored_counter(2));
    EXPECT_EQ(host({"info"}).exit_code, 0u);
    EXPECT_EQ(scratch.read("profile\\config.bin"), stored_counter(2)) << "written back unchanged";
}

TEST_F(host_command_line_test, a_configuration_that_cannot_be_saved_keeps_the_previous_file) {
    ASSERT_EQ(host({"run", "0"}).exit_code, reported);
    // Command 2 is Break. Status 1 sets this failure apart from the 2 of a bad command line or an
    // unreadable file.
    const host_run run = host({"run", "2"});
    EXPECT_EQ(run.exit_code, 1u);
    ASSERT_EQ(run.err.size(), 1u);
    EXPECT_EQ(run.err[0], "host: the counter cannot be written");
    EXPECT_EQ(scratch.read("profile\\config.bin"), stored_counter(1));
    // No partly written file may be left beside the kept one.
    EXPECT_FALSE(scratch.exists("profile\\config.bin.new"));
}

TEST_F(host_command_line_test, a_stored_configuration_that_cannot_be_read_stops_the_host_and_stays) {
    const std::string broken = stored_counter(5).substr(0, 18);  // ends inside the length
    // No run has made the profile folder yet, and the broken file must be in place before the host
    // starts.
    std::filesystem::create_directories(std::filesystem::path(profile()));
    scratch.write("profile\\config.bin", broken);
    const host_run run = host({"run", "0"});
    EXPECT_EQ(run.exit_code, 2u);
    ASSERT_EQ(run.err.size(), 1u);
    EXPECT_NE(run.err[0].find("config.bin cannot be read"), std::string::npos) << run.err[0];
    // The stop comes before the command: otherwise a count would have been printed.
    EXPECT_TRUE(run.out.empty());
    EXPECT_EQ(scratch.read("profile\\config.bin"), broken);
}

}  // namespace

namespace {

TEST_F(host_command_line_test, with_json_every_line_printed_is_one_object) {
    struct case_t {
        std::vector<std::string> arguments;
        DWORD exit_code;
        std::vector<std::string> out;
        std::vector<std::string> err;
    };
    // Neighbouring raw strings with no comma between them join into one expected line; a comma
    // inside the quotes belongs to the JSON text. Statuses match those of plain output, but error
    // texts lose the "host: " prefix, since the type field marks them.
    const case_t cases[] = {
        {{"--json", "info"},
         0,
         {R"({"type":"info","name":"Host test component","version":"0.1","file":"hostrt_component.dll",)"
          R"("installed":true,"about":"Drives the host in its tests\n\nNo credits"})"},
         {}},
        {{"--json", "menu", "--tracks", "0"},
         0,
         {R"({"type":"menu","text":"Host test"})",
          R"({"type":"command","text":"Count","help":"Adds one to the stored counter",)"
          R"("guid":"{5B1E2A12-7C3D-4E8F-910A-2B3C4D5E6F72}"})",
          R"({"type":"command","text":"Job","help":"Moves the progress once per track",)"
          R"("guid":"{5B1E2A13-7C3D-4E8F-910A-2B3C4D5E6F73}"})",
          R"({"type":"command","text":"Break","help":"Makes the configuration fail to save",)"
          R"("guid":"{5B1E2A14-7C3D-4E8F-910A-2B3C4D5E6F74}"})"},
         {}},
        {{"--json", "run", "1", "--tracks", "1"},
         reported,
         {R"({"type":"popup","title":"Test job","text":"1 steps\n","icon":"information"})",
          R"({"type":"reload","locations":["file://C:\\Music\\B\\02.flac"]})"},
         {}},
        {{"--json", "run", "9"}, 2, {}, {R"({"type":"error","text":"no command 9 in the menu"})"}},
        {{"--json", "run", "2"}, 1, {}, {R"({"type":"error","text":"the counter cannot be written"})"}},
    };
    for (const case_t& c : cases) {
        const host_run run = host(c.arguments);
        const std::string shown = testing::PrintToString(c.arguments);
        EXPECT_EQ(run.exit_code, c.exit_code) << shown;
        EXPECT_EQ(run.out, c.out) << shown;
        EXPECT_EQ(run.err, c.err) << shown;
    }
    const host_run usage = run_host({"--json", "--profile", profile(), "--bogus"});
    EXPECT_EQ(usage.exit_code, 2u);
    EXPECT_EQ(usage.err, std::vector<std::string>{R"({"type":"error","text":"unknown option --bogus"})"});
    const host_run help = run_host({"--json", "--help"});
    // Help takes many lines in plain form but becomes a single object here.
    ASSERT_EQ(help.out.size(), 1u);
    EXPECT_EQ(help.out[0].rfind(R"({"type":"help","text":"Usage: host.exe )", 0), 0u) << help.out[0];
}

TEST_F(host_command_line_test, a_library_without_a_location_column_is_read_with_one_warning) {
    const std::string library = scratch.write("names.tsv", "artist\ttitle\nAlpha\tOne\n");
    // host() would either add the standard library or none, so the full command line is given
    // here.
    const host_run run = run_host({"--profile", profile(), "--component", program_folder() + "hostrt_component.dll",
                                   "--library", library, "run", "1"});
    EXPECT_EQ(run.exit_code, reported);
    // The track still counts as one step, and its empty location leaves a space after the colon,
    // unlike the "reload: 0:" of an empty selection.
    EXPECT_EQ(run.out, (std::vector<std::string>{"popup: Test job: 1 steps\\n", "reload: 1: "}));
    EXPECT_EQ(run.err,
              std::vector<std::string>{"host: " + library +
                                       " has no \"location\" column: none of its tracks has a file to run on"});
}

}  // namespace

namespace {

TEST_F(host_command_line_test, messages_write_the_profile_with_the_separators_the_user_gave) {
    std::string forward = profile();
    for (char& c : forward)
        if (c == '\\') c = '/';
    std::filesystem::create_directories(std::filesystem::path(profile()));
    // 16 bytes of GUID and 4 of length form a complete entry, so reading goes on to the counter
    // behind it.
    const std::string unknown_variable(20, '\0');  // a GUID that the component has no variable for, length 0
    scratch.write("profile\\config.bin", unknown_variable + stored_counter(3));
    const host_run run =
        run_host({"--profile", forward, "--component", program_folder() + "hostrt_component.dll", "run", "0"});
    EXPECT_EQ(run.exit_code, reported);
    // The stored 3 was read despite the entry before it, and the command made it 4.
    EXPECT_EQ(run.out, std::vector<std::string>{"console: count: 4"});
    ASSERT_EQ(run.err.size(), 1u);
    const std::string& line = run.err[0];
    EXPECT_EQ(line.rfind("host: " + forward + "/config.bin held data that the component did not take in", 0), 0u)
        << line;
    // Just the start of the kept file's name is compared, as its ending is not fixed here.
    EXPECT_NE(line.find("kept as " + forward + "/config.bin.damaged-"), std::string::npos) << line;
    EXPECT_EQ(line.find('\\'), std::string::npos) << line;
    // The new file holds the counter's entry alone; the entry that was not taken in is not carried
    // over.
    EXPECT_EQ(scratch.read("profile\\config.bin"), stored_counter(4));
}

}  // namespace
