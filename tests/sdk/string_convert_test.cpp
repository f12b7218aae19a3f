// UTF-8 to UTF-16 for display: ASCII runs, every sequence length, and a malformed byte as
// U+FFFD, wherever they stand against each other.
#include <gtest/gtest.h>

#include <string>

#include "pfc/string_convert.h"

namespace {

TEST(string_convert, lenient_conversion_keeps_every_character_and_marks_each_malformed_byte) {
    const struct {
        const char* utf8;
        std::wstring utf16;
    } cases[] = {
        {"", L""},
        {"Kind of Blue", L"Kind of Blue"},
        {"Bj\xC3\xB6rk", L"Bj\u00F6rk"},
        {"\xC3\xA9t\xC3\xA9", L"\u00E9t\u00E9"},
        {"\xE6\x9D\xB1\xE4\xBA\xAC 1", L"\u6771\u4EAC 1"},
        {"a\xF0\x9F\x8E\xB5z", L"a\xD83C\xDFB5z"},
        {"ab\xFF" "cd", L"ab\xFFFD" L"cd"},
        {"\x80\x80x", L"\xFFFD\xFFFDx"},
        {"end\xC3", L"end\xFFFD"},
        {"\xED\xA0\x80!", L"\xFFFD\xFFFD\xFFFD!"},  // a surrogate's encoding is not UTF-8
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pfc::utf16_from_utf8(c.utf8), c.utf16) << c.utf8;
        std::wstring appended = L"x|";
        pfc::utf16_append_from_utf8(appended, c.utf8);
        EXPECT_EQ(appended, L"x|" + c.utf16) << c.utf8;
    }
}

}  // namespace
