// The open-file dialog: answered in advance, and the real dialog driven from another thread.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "dialog_driver.h"
#include "open_file_name_call.h"
#include "pfc/string_convert.h"
#include "shared_test_hooks.h"

namespace {

constexpr const char* exe_filter = "Executables (*.exe)|*.exe|All files (*.*)|*.*";
constexpr const char* dialog_title = "Please select service path";

// The filter index 2048 is far beyond the two pairs in exe_filter. The real dialog is expected to
// show the first pair all the same.
BOOL ask(pfc::string_base& out) {
    return uGetOpenFileName(nullptr, exe_filter, 2048, "*.exe", dialog_title, nullptr, out, FALSE);
}

std::wstring exe_path() {
    wchar_t buffer[MAX_PATH];
    GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    return buffer;
}

}  // namespace

TEST(open_file_name, answers_take_the_calls_in_order) {
    // Answers queue up as they are constructed, and each call to the dialog function takes the
    // oldest one left: a file, then a cancel, then a name outside ASCII.
    const uGetOpenFileName_answer first("C:\\Tools\\first.exe");
    const uGetOpenFileName_answer cancel(nullptr);
    const uGetOpenFileName_answer third("C:\\Tools\\\xE2\x99\xAB.exe");

    pfc::string8 out;
    EXPECT_EQ(ask(out), TRUE);
    EXPECT_EQ(out.str(), "C:\\Tools\\first.exe");
    EXPECT_EQ(ask(out), FALSE);
    EXPECT_EQ(out.str(), "C:\\Tools\\first.exe") << "a cancel leaves the text";
    EXPECT_EQ(ask(out), TRUE);
    EXPECT_EQ(out.str(), "C:\\Tools\\\xE2\x99\xAB.exe");
    EXPECT_TRUE(first.answered() && cancel.answered() && third.answered());
}

TEST(open_file_name, an_answer_records_the_arguments_of_the_call_it_answered) {
    const uGetOpenFileName_answer answer("C:\\Tools\\enc.exe");
    EXPECT_FALSE(answer.answered());
    // A made-up handle, there only to be compared with the recorded one.
    const HWND parent = reinterpret_cast<HWND>(0x1234);
    pfc::string8 out("offered.exe");

    // out is both input and output: "offered.exe" must be recorded as the offered file before the
    // answer replaces it.
    ASSERT_EQ(uGetOpenFileName(parent, exe_filter, 3, ".txt", dialog_title, "C:\\Start", out, TRUE), TRUE);

    uGetOpenFileName_call expected;
    expected.parent = parent;
    expected.filter = exe_filter;
    expected.filter_index = 3;
    expected.default_extension = ".txt";
    expected.title = dialog_title;
    expected.initial_folder = "C:\\Start";
    expected.offered_file = "offered.exe";
    expected.save = TRUE;
    EXPECT_EQ(answer.answered(), std::optional(expected));
    pfc::string8 again;
    {
        const uGetOpenFileName_answer second(nullptr);
        // Null pointers, a zero index and an empty text must equal a call record whose fields were
        // never set.
        EXPECT_EQ(uGetOpenFileName(nullptr, nullptr, 0, nullptr, nullptr, nullptr, again, FALSE), FALSE);
        EXPECT_EQ(second.answered(), std::optional(uGetOpenFileName_call{})) << "null texts stay apart from empty ones";
    }
    EXPECT_EQ(answer.answered(), std::optional(expected)) << "a later call leaves an answered one alone";
}

// A script's answer for a click that opened no dialog must not answer the next one.
TEST(open_file_name, an_answer_that_no_call_took_goes_with_it) {
    { const uGetOpenFileName_answer unused("C:\\Tools\\unused.exe"); }
    // Had the unused answer stayed in the queue, ask() would return TRUE with unused.exe instead
    // of taking this cancel.
    const uGetOpenFileName_answer cancel(nullptr);
    pfc::string8 out("before");
    EXPECT_EQ(ask(out), FALSE);
    EXPECT_EQ(out.str(), "before");
}

// The real dialog gives a full path, whatever the user typed.
TEST(open_file_name, an_answer_gives_the_full_path) {
    wchar_t folder[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, folder);
    std::wstring expected = folder;
    // The current folder ends with a backslash only when it is the root of a drive, and a second
    // one would make the expected path wrong.
    if (expected.back() != L'\\') expected += L'\\';
    expected += L"enc.exe";
    // A bare name is completed with the current folder. In the other path the "." drops out and
    // ".." cancels "old", which leaves C:\Tools\enc.exe.
    struct path_case {
        const char* given;
        std::wstring full;
    } cases[] = {{"enc.exe", expected}, {"C:\\Tools\\.\\old\\..\\enc.exe", L"C:\\Tools\\enc.exe"}};
    for (const path_case& c : cases) {
        SCOPED_TRACE(c.given);
        const uGetOpenFileName_answer answer(c.given);
        pfc::string8 out;
        ASSERT_EQ(ask(out), TRUE);
        EXPECT_EQ(pfc::utf16_from_utf8(out.str()), c.full);
    }
}

TEST(open_file_name, real_dialog_gives_the_chosen_file) {
    const std::wstring chosen = exe_path();
    pfc::string8 out;
    BOOL answer;
    std::wstring title, file_type;
    {
        dialog_driver driver(GetCurrentThreadId(), [&](HWND dialog) { dialog_driver::choose(dialog, chosen); });
        answer = ask(out);
        title = driver.title;
        file_type = driver.file_type;
    }
    EXPECT_EQ(answer, TRUE);
    EXPECT_EQ(pfc::utf16_from_utf8(out.str()), chosen);
    EXPECT_EQ(title, L"Please select service path");
    EXPECT_EQ(file_type, L"Executables (*.exe)");
}

TEST(open_file_name, real_dialog_cancelled) {
    pfc::string8 out("before");
    BOOL answer;
    {
        // The driver cancels without choosing a file, so the text offered to the dialog must come
        // back unchanged.
        dialog_driver driver(GetCurrentThreadId(), [](HWND dialog) { PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0); });
        answer = ask(out);
    }
    EXPECT_EQ(answer, FALSE);
    EXPECT_EQ(out.str(), "before");
}
