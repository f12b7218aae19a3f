// UTF-8 texts into and out of the controls of a real window.
#include <gtest/gtest.h>

#include <string>

#include "pfc/string_convert.h"
#include "shared.h"
#include "test_window.h"

namespace {

constexpr UINT edit_id = 101;

const char* const texts[] = {
    "",
    "plain",
    "\"C:\\Program Files\\Tool\\tool.exe\" %path_group%",
    "Gr\u00FC\u00DFe \u2014 \u266B",  // Grüße — ♫, in UTF-8 as both compilers write narrow literals
    "\U0001D11E clef",                 // a pair of UTF-16 surrogates
};

// Asks Windows directly, so that a mistake shared by the set and get functions cannot hide. Holds
// up to 511 UTF-16 units; a longer text would be cut.
std::wstring window_text(HWND item) {
    wchar_t buffer[512] = {};
    GetWindowTextW(item, buffer, 512);
    return buffer;
}

}  // namespace

TEST(dialog_text, set_then_get_round_trips) {
    test_window window;
    HWND edit = window.add_child(L"EDIT", edit_id, ES_AUTOHSCROLL);
    ASSERT_NE(edit, nullptr);
    for (const char* text : texts) {
        EXPECT_TRUE(uSetDlgItemText(window.get(), edit_id, text)) << text;
        EXPECT_EQ(window_text(edit), pfc::utf16_from_utf8(text)) << text;
        pfc::string8 read("previous");
        // The result counts UTF-8 bytes, not characters: the text with the music note has 9
        // characters but 15 bytes.
        EXPECT_EQ(uGetDlgItemText(window.get(), edit_id, read), std::string(text).size()) << text;
        EXPECT_EQ(read.str(), text);
    }
}

TEST(dialog_text, message_carries_the_text_as_utf16) {
    test_window window;
    HWND edit = window.add_child(L"EDIT", edit_id, ES_AUTOHSCROLL);
    for (const char* text : texts) {
        EXPECT_EQ(uSendDlgItemMessageText(window.get(), edit_id, WM_SETTEXT, 0, text), TRUE) << text;
        EXPECT_EQ(window_text(edit), pfc::utf16_from_utf8(text)) << text;
    }
    uSendDlgItemMessageText(window.get(), edit_id, WM_SETTEXT, 0, "Gr\xC3\xBC");
    // Puts the caret after the third character, counted in UTF-16 units and not in the four UTF-8
    // bytes of the text. The selection is empty, so EM_REPLACESEL inserts there and keeps what was
    // set before.
    SendMessageW(edit, EM_SETSEL, 3, 3);
    uSendDlgItemMessageText(window.get(), edit_id, EM_REPLACESEL, FALSE,
                            "\xC3\x9F"
                            "e");
    EXPECT_EQ(window_text(edit), L"Gr\u00FC\u00DFe");
}

TEST(dialog_text, missing_item_reads_as_empty) {
    test_window window;
    pfc::string8 read("previous");
    // The earlier text must be cleared, not left, when there is no such control.
    EXPECT_EQ(uGetDlgItemText(window.get(), 999, read), 0u);
    EXPECT_EQ(read.str(), "");
    EXPECT_FALSE(uSetDlgItemText(window.get(), 999, "x"));
}
