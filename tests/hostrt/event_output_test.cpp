// Event lines: the fixed forms, tabs and line ends inside texts written as \t, \r, \n; with
// JSON, one object a line.
#include "event_output.h"

#include <gtest/gtest.h>

#include "popup_printer.h"
#include "sdk/popup_message.h"
#include "test_host.h"

namespace {

// A \r\n pair becomes two escapes, not one, and a backslash already in the text is not doubled. A
// line end and a literal \n therefore print alike in this form; the JSON form keeps them apart.
TEST(event_output_test, tabs_and_line_ends_inside_a_text_become_backslash_letters) {
    struct case_t {
        const char* text;
        const char* escaped;
    };
    const case_t cases[] = {
        {"", ""},
        {"one line", "one line"},
        {"No input items.\n", "No input items.\\n"},
        {"a\r\nb", "a\\r\\nb"},
        {"a\rb\n\nc", "a\\rb\\n\\nc"},
        {"cell\tcell", "cell\\tcell"},
        {"\\n stays as it is", "\\n stays as it is"},
        {"\xC3\xA9t\xC3\xA9\n", "\xC3\xA9t\xC3\xA9\\n"},
    };
    for (const case_t& c : cases) EXPECT_EQ(escape_printed_text(c.text), c.escaped) << c.text;
}

TEST(event_output_test, json_strings_hold_every_text_exactly_and_stay_valid) {
    struct case_t {
        // A std::string, not a pointer as in the test above, because one text holds a NUL. Its
        // explicit length of 5 covers n, u, l, the NUL and 0x1F; without it the text would end
        // after three characters.
        std::string text;
        const char* literal;
    };
    // Valid UTF-8 passes through unchanged, while each byte of a malformed sequence becomes its
    // own U+FFFD (EF BF BD). The cut E2 82 gives two of them, the overlong C0 AF two, and the
    // encoded surrogate ED A0 80 three.
    const case_t cases[] = {
        {"", "\"\""},
        {"C:\\Music\\\"a\"", "\"C:\\\\Music\\\\\\\"a\\\"\""},
        {"tab\tcr\rlf\n", "\"tab\\tcr\\rlf\\n\""},
        {std::string("nul\0\x1f", 5), "\"nul\\u0000\\u001f\""},
        {"\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB5", "\"\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB5\""},
        {"cut \xE2\x82 and lone \x80 and overlong \xC0\xAF",
         "\"cut \xEF\xBF\xBD\xEF\xBF\xBD and lone \xEF\xBF\xBD and overlong \xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"surrogate \xED\xA0\x80", "\"surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
    };
    for (const case_t& c : cases) EXPECT_EQ(json_string(c.text), c.literal) << c.text;
}

TEST(event_output_test, with_json_each_event_is_one_object_with_its_texts_unescaped) {
    event_output output(event_output::sink::capture);
    output.set_format(event_output::format::json);
    output.console("Velmarin: a\tb");
    output.popup("Velmarin", "x.exe returned error code.\nCommandline: \"x.exe\" C:\\a\n");
    output.popup("Velmarin", "Failed.", "error");
    output.reload({"file://C:\\a.flac", ""});
    // print takes both forms of a line, and with JSON set only the object comes out.
    output.print("not this\n", json_object().text("type", "menu").text("text", "Velmarin"));
    // The raw strings hold a backslash and a letter where the texts had a tab or line end, so no
    // event spreads over two lines. A popup given without an icon is reported as information.
    EXPECT_EQ(
        output.take_lines(),
        (std::vector<std::string>{
            R"({"type":"console","text":"Velmarin: a\tb"})",
            R"({"type":"popup","title":"Velmarin","text":"x.exe returned error code.\nCommandline: \"x.exe\" C:\\a\n","icon":"information"})",
            R"({"type":"popup","title":"Velmarin","text":"Failed.","icon":"error"})",
            R"({"type":"reload","locations":["file://C:\\a.flac",""]})",
            R"({"type":"menu","text":"Velmarin"})",
        }));
}

// Empty parts keep their place: an empty popup text leaves the space after the second colon, and
// an empty location leaves two spaces between the bars. A reload of nothing ends right at the
// colon.
TEST(event_output_test, each_event_is_one_line_of_its_form) {
    event_output output(event_output::sink::capture);
    output.console("Velmarin: Failed to apply filter!");
    output.popup("Velmarin", "Tagger returned error code.\nCommandline: \"tag.exe\" x\n");
    output.popup("Two\nlines", "");
    output.reload({"file://C:\\a.flac", "", "file://C:\\b.flac"});
    output.reload({});
    EXPECT_EQ(output.take_lines(), (std::vector<std::string>{
                                       "console: Velmarin: Failed to apply filter!",
                                       "popup: Velmarin: Tagger returned error code.\\nCommandline: \"tag.exe\" x\\n",
                                       "popup: Two\\nlines: ",
                                       "reload: 3: file://C:\\a.flac |  | file://C:\\b.flac",
                                       "reload: 0:",
                                   }));
    EXPECT_TRUE(output.take_lines().empty()) << "taken lines are gone";
}

// The icon of a message window shows only where it is not the plain information icon.
TEST(event_output_test, a_message_window_with_another_icon_says_which) {
    test_host::start();
    // Drops whatever events are already waiting, so that the comparison below sees just the three
    // messages.
    test_host::take_events();
    // g_show takes the text first and the title second, while the printed line puts the title
    // first.
    popup_message::g_show("text", "Velmarin", popup_message::icon_information);
    popup_message::g_show("text", "Velmarin", popup_message::icon_error);
    popup_message::g_show("text", "Velmarin", popup_message::icon_query);
    EXPECT_EQ(test_host::take_events(),
              (std::vector<std::string>{"popup: Velmarin: text", "popup: Velmarin (error icon): text",
                                        "popup: Velmarin (question icon): text"}));
}

}  // namespace
