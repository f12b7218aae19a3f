// Event lines: the fixed forms, and line ends inside texts written as \n.
#include "event_output.h"

#include <gtest/gtest.h>

#include "popup_printer.h"
#include "sdk/popup_message.h"
#include "test_host.h"

namespace {

TEST(event_output_test, line_ends_inside_a_text_become_backslash_n) {
    struct case_t {
        const char* text;
        const char* escaped;
    };
    const case_t cases[] = {
        {"", ""},
        {"one line", "one line"},
        {"No input items.\n", "No input items.\\n"},
        {"a\r\nb", "a\\nb"},
        {"a\rb\n\nc", "a\\nb\\n\\nc"},
        {"\\n stays as it is", "\\n stays as it is"},
        {"\xC3\xA9t\xC3\xA9\n", "\xC3\xA9t\xC3\xA9\\n"},
    };
    for (const case_t& c : cases) EXPECT_EQ(escape_line_ends(c.text), c.escaped) << c.text;
}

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
    test_host::take_events();
    popup_message::g_show("text", "Velmarin", popup_message::icon_information);
    popup_message::g_show("text", "Velmarin", popup_message::icon_error);
    popup_message::g_show("text", "Velmarin", popup_message::icon_query);
    EXPECT_EQ(test_host::take_events(),
              (std::vector<std::string>{"popup: Velmarin: text", "popup: Velmarin (error icon): text",
                                        "popup: Velmarin (question icon): text"}));
}

}  // namespace
