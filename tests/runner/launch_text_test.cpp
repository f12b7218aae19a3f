// The command line in the form that process creation takes.
#include "runner/launch_text.h"

#include <gtest/gtest.h>

namespace {

TEST(launch_text, is_the_whole_command_line_in_utf16_with_one_terminating_zero) {
    struct text_case {
        const char* utf8;
        std::wstring expected;
    };
    // Sizes count UTF-16 units, not bytes: in the second case the two-byte letter becomes one unit
    // and the four-byte symbol two, so 10 bytes give 7 units and a terminating zero.
    const text_case cases[] = {
        {"\"C:\\Program Files\\tool.exe\" \"a b\"", L"\"C:\\Program Files\\tool.exe\" \"a b\""},
        {"caf\xC3\xA9 \xF0\x9F\x8E\xB5", L"caf\u00E9 \U0001F3B5"},
        {"", L""},
    };
    for (const text_case& c : cases) {
        SCOPED_TRACE(c.utf8);
        const auto text = make_launch_text(c.utf8);
        ASSERT_TRUE(text.has_value());
        ASSERT_EQ(text->size(), c.expected.size() + 1);
        EXPECT_EQ(std::wstring(text->data()), c.expected);
        EXPECT_EQ(text->back(), L'\0');
    }
}

TEST(launch_text, malformed_utf8_gives_nothing_instead_of_a_shorter_command) {
    // A lead byte without its continuation, a byte that UTF-8 never uses, an encoded surrogate and
    // an overlong form.
    for (const char* malformed :
         {"tool.exe caf\xC3( rm", "tool.exe \xFF", "tool.exe \xED\xA0\x80", "tool.exe \xC0\xAF"}) {
        SCOPED_TRACE(malformed);
        EXPECT_FALSE(make_launch_text(malformed).has_value());
    }
}

}  // namespace
