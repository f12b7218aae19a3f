// Editing the selected service's fields: text edits, check boxes, the thread count and the
// file dialog behind "...".
#include <functional>

#include "dialog_driver.h"
#include "edit_typing_limit.h"
#include "open_file_name_call.h"
#include "page_fixture.h"
#include "pfc/string_convert.h"
#include "shared_test_hooks.h"

namespace {

using fields = page_test;

// Row 1 is service B. The row text and the stored label are both compared after each typed text,
// so a page that caught up only when the edit loses the focus would fail here.
TEST_F(fields, typing_a_label_renames_the_row_at_every_change) {
    open(lettered_services(3));
    select(1);

    // The empty text checks that a cleared label is stored as empty and not replaced by a default.
    // The last text mixes two-byte and three-byte UTF-8 characters, which have to survive the way
    // through the control and back.
    for (const char* typed : {"E", "En", "Enc", "", "Caf\xC3\xA9 \xE2\x80\x93 \xE6\x97\xA5\xE6\x9C\xAC"}) {
        type(IDC_LABEL, typed);
        EXPECT_EQ(rows(), (std::vector<std::string>{"A", typed, "C"}));
        EXPECT_EQ(record(1).label.str(), typed);
    }
}

TEST_F(fields, each_edit_stores_its_text_exactly_as_typed) {
    struct edit {
        int id;
        pfc::string8 service_properties::*field;
    };
    // Leading and trailing spaces, an unclosed bracket and quotes: trimming, or a syntax check
    // while typing, would change what is stored.
    const char* typed = "  %artist% [unbalanced  \"quoted\" ";
    for (const edit& e :
         {edit{IDC_PATH, &service_properties::path}, edit{IDC_GROUPING_PATTERN, &service_properties::grouping_pattern},
          edit{IDC_FILTER, &service_properties::filter}}) {
        SCOPED_TRACE(e.id);
        open(lettered_services(3));
        select(2);
        // A copy taken before typing, with just the one field replaced. Comparing whole
        // descriptions then also catches an edit that writes into another field of the record.
        service_properties expected = record(2);
        expected.*e.field = typed;

        type(e.id, typed);

        EXPECT_EQ(describe(record(2)), describe(expected));
        EXPECT_EQ(rows(), (std::vector<std::string>{"A", "B", "C"}));
        close();
    }
}

// host.exe refuses an @FILE text longer than this before the page opens.
TEST_F(fields, each_text_field_takes_what_a_new_edit_control_lets_its_user_type) {
    open(lettered_services(1));
    for (const int id : {IDC_LABEL, IDC_PATH, IDC_GROUPING_PATTERN, IDC_FILTER}) {
        SCOPED_TRACE(id);
        // The limit belongs to the control and not to a service, so it is asked for without
        // selecting a row.
        EXPECT_EQ(size_t(SendMessageW(control(id), EM_GETLIMITTEXT, 0, 0)), edit_typing_limit());
    }
}

TEST_F(fields, check_boxes_store_one_or_zero) {
    struct box {
        int id;
        uint32_t service_properties::*field;
    };
    for (const box& b : {box{IDC_MINIMIZE_WINDOW, &service_properties::minimize_window},
                         box{IDC_RELOAD_INFO, &service_properties::reload_info}}) {
        SCOPED_TRACE(b.id);
        service_properties r = make_service("S");
        // The reload box is disabled while wait_process is 0 and would take no click, so both
        // boxes are tried with waiting on.
        r.wait_process = 1;
        r.*b.field = 5;  // a stored value other than 1 shows as ticked
        open({r});
        select(0);

        // From the stored 5 the first click unticks the box and stores 0, and the second stores 1.
        // The 5 does not come back.
        ASSERT_TRUE(click(b.id));
        EXPECT_EQ(record(0).*b.field, 0u);
        ASSERT_TRUE(click(b.id));
        EXPECT_EQ(record(0).*b.field, 1u);
        close();
    }
}

// shown_boxes() gives one character a box, in the order minimize, wait, reload, with x for a
// ticked one: "-xx" is waiting and reloading without minimizing. Reloading depends on waiting, so
// turning waiting off has to clear the stored reload_info as well as the tick, or the record would
// keep a setting that the page shows as off.
TEST_F(fields, wait_process_off_clears_reload_info_and_on_again_leaves_it_clear) {
    service_properties r = make_service("S");
    r.wait_process = 1;
    r.reload_info = 1;
    open({r});
    select(0);
    ASSERT_EQ(shown_boxes(), "-xx");

    ASSERT_TRUE(click(IDC_WAIT_PROCESS));
    EXPECT_EQ(shown_boxes(), "---");
    EXPECT_FALSE(enabled(IDC_RELOAD_INFO));
    EXPECT_EQ(record(0).wait_process, 0u);
    EXPECT_EQ(record(0).reload_info, 0u);
    EXPECT_FALSE(click(IDC_RELOAD_INFO)) << "the disabled box takes no click";

    // Ticking the box again only makes the reload box available. The earlier 1 is not remembered,
    // so the user has to ask for reloading anew.
    ASSERT_TRUE(click(IDC_WAIT_PROCESS));
    EXPECT_EQ(shown_boxes(), "-x-");
    EXPECT_TRUE(enabled(IDC_RELOAD_INFO));
    EXPECT_EQ(record(0).wait_process, 1u);
    EXPECT_EQ(record(0).reload_info, 0u);
}

TEST_F(fields, the_thread_count_arrows_step_within_zero_to_thirty_two) {
    struct arrow {
        uint32_t stored;
        bool up;
        const char* shown;
        uint32_t after;
    };
    // The columns are the stored count, the arrow, the text shown after the click and the count
    // stored after it. For 33 and up, the page shows 32, and the step to 33 is held at 32, which
    // replaces the stored 33. 65541 is 65536 + 5: cut to 16 bits it would step down from 5 to 4,
    // where 31 is expected.
    const arrow cases[] = {
        {0, false, "0", 0},
        {0, true, "1", 1},
        {32, true, "32", 32},
        {32, false, "31", 31},
        {1, false, "0", 0},
        // A stored count above 32 shows the 32 that a run takes; the first click stores the shown one stepped.
        {33, true, "32", 32},
        {65541, false, "31", 31},
        {100000, true, "32", 32},
    };
    for (const arrow& a : cases) {
        SCOPED_TRACE(std::to_string(a.stored) + (a.up ? " up" : " down"));
        service_properties r = make_service("S");
        r.thread_count = a.stored;
        open({r});
        select(0);

        step_threads(a.up);

        EXPECT_EQ(text(IDC_THREAD_COUNT), a.shown);
        EXPECT_EQ(record(0).thread_count, a.after);
        close();
    }
}

// Only a step of the arrows may replace a count above 32. Filling the field with 32 changes the
// control's text, and storing that text back would lose the user's number without any action on
// it.
TEST_F(fields, a_stored_count_above_thirty_two_shows_the_count_that_takes_effect_and_is_kept) {
    for (const uint32_t stored : {33u, 65541u, 100000u}) {
        SCOPED_TRACE(stored);
        service_properties r = make_service("S");
        r.thread_count = stored;
        open({make_service("other"), r});

        select(1);
        EXPECT_EQ(text(IDC_THREAD_COUNT), "32");
        // Leaving the row and coming back fills the fields a second time, and the label edit then
        // stores into the same record. Neither may carry the shown 32 into thread_count.
        select(0);
        select(1);
        type(IDC_LABEL, "renamed");

        EXPECT_EQ(record(1).thread_count, stored);
        close();
    }
}

TEST_F(fields, browsing_puts_the_quoted_file_in_place_of_the_whole_path) {
    open(lettered_services(3));
    select(1);
    // The answer has to exist before the click, since it replies in place of a dialog and keeps
    // the arguments of the call for the comparison below.
    const uGetOpenFileName_answer answer("C:\\Tools\\enc.exe");

    ASSERT_TRUE(click(IDC_BROWSE));

    EXPECT_EQ(record(1).path.str(), "\"C:\\Tools\\enc.exe\"");
    // C:\Tools\enc.exe has 16 characters, and the two quotes make 18. Nothing of the former path,
    // such as its %path_group% argument, is left behind them.
    EXPECT_EQ(record(1).path.get_length(), 18u);
    EXPECT_EQ(text(IDC_PATH), "\"C:\\Tools\\enc.exe\"");
    uGetOpenFileName_call expected;
    expected.parent = page();
    expected.filter = "Executables (*.exe)|*.exe";
    expected.filter_index = 2048;
    expected.default_extension = "*.exe";
    expected.title = "Please select service path";
    expected.initial_folder = std::nullopt;
    // The dialog is offered no file although the service already has a path: that path is a
    // command line with arguments, not a plain file name.
    expected.offered_file = "";
    expected.save = FALSE;
    // answered() is empty when no dialog was asked for, so this one comparison checks both that
    // the call was made and what was passed to it.
    EXPECT_EQ(answer.answered(), std::optional(expected));
}

// The real file dialog runs a message loop of its own, in which the page goes on hearing what
// is done to it: the chosen file goes to the service that was selected when the dialog opened,
// wherever it is then, and to none when it has been removed; also where services share a GUID
// (made when no GUID could be had).
TEST_F(fields, a_browse_stores_the_file_in_the_service_that_was_selected_when_the_dialog_opened) {
    wchar_t program[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    const std::wstring chosen = program;  // a file that exists, as the dialog wants
    const std::string quoted = "\"" + pfc::utf8_from_utf16(chosen) + "\"";
    // The numbers in order are places in the list as it was opened. After B has moved down, {0, 2,
    // 1} stands for A, C, B, and B is selected in row 2.
    const struct browse_case {
        const char* meanwhile;
        std::function<void()> change;
        std::vector<size_t> order;  // the services of A, B, C that are left, in their order then
        int selected;               // the row selected then
        bool one_guid;              // all three with the all-zero GUID
    } cases[] = {
        {"nothing", [] {}, {0, 1, 2}, 1, false},
        {"another service selected", [&] { select(2); }, {0, 1, 2}, 2, false},
        {"the service moved down", [&] { command(IDC_MOVE_DOWN); }, {0, 2, 1}, 2, false},
        {"the service moved up", [&] { command(IDC_MOVE_UP); }, {1, 0, 2}, 0, false},
        {"the service removed", [&] { command(IDC_REMOVE); }, {0, 2}, 1, false},
        {"nothing, one GUID", [] {}, {0, 1, 2}, 1, true},
        {"the service moved down, one GUID", [&] { command(IDC_MOVE_DOWN); }, {0, 2, 1}, 2, true},
        {"the service removed, one GUID", [&] { command(IDC_REMOVE); }, {0, 2}, 1, true},
    };
    for (const browse_case& c : cases) {
        SCOPED_TRACE(c.meanwhile);
        std::vector<service_properties> services = lettered_services(3);
        // With the same GUID in all three, a search by GUID would stop at A and store the file
        // there. The page has to tell the services apart in some other way.
        if (c.one_guid)
            for (service_properties& service : services) service.guid = GUID{};
        open(services);
        select(1);
        {
            // The click does not return until the dialog has closed, so the driver is set up
            // first. It makes the change while the dialog is open and only then chooses the file.
            dialog_driver driver(GetCurrentThreadId(), [&](HWND dialog) {
                c.change();
                dialog_driver::choose(dialog, chosen);
            });
            ASSERT_TRUE(click(IDC_BROWSE));
        }

        std::vector<std::string> expected;
        // The expected list is built from the services as they were opened. Only B, number 1, gets
        // the new path. When B was removed, 1 is missing from the order, and so no service is
        // expected to have it.
        for (size_t s : c.order) {
            service_properties service = services[s];
            if (s == 1) service.path = quoted;
            expected.push_back(describe(service));
        }
        EXPECT_EQ(describe_all(), expected);
        EXPECT_EQ(selected_row(), c.selected);
        EXPECT_EQ(text(IDC_PATH), record(size_t(c.selected)).path.str()) << "the field shows the selected service";
    }
}

TEST_F(fields, a_cancelled_browse_changes_nothing) {
    open(lettered_services(3));
    select(1);
    const std::vector<std::string> stored = describe_all();
    const uGetOpenFileName_answer cancel(nullptr);

    ASSERT_TRUE(click(IDC_BROWSE));
    // Without this check, a button that did nothing at all would pass as a cancelled dialog.
    EXPECT_TRUE(cancel.answered());

    EXPECT_EQ(describe_all(), stored);
    EXPECT_EQ(text(IDC_PATH), "tool_B.exe %path_group%");
}

// Edits store their text on EN_UPDATE and buttons act on BN_CLICKED; any other notification of
// theirs, or the other kind's code, does nothing.
TEST_F(fields, edits_store_on_update_only_and_buttons_act_on_a_click_only) {
    const int other_codes[] = {EN_CHANGE,        EN_SETFOCUS, EN_KILLFOCUS, EN_MAXTEXT, EN_HSCROLL,
                               BN_DOUBLECLICKED, BN_SETFOCUS, BN_KILLFOCUS, BN_HILITE};
    open(lettered_services(3));
    select(1);
    struct edit {
        int id;
        pfc::string8 service_properties::*field;
    };
    for (const edit& e : {edit{IDC_LABEL, &service_properties::label}, edit{IDC_PATH, &service_properties::path},
                          edit{IDC_GROUPING_PATTERN, &service_properties::grouping_pattern},
                          edit{IDC_FILTER, &service_properties::filter}}) {
        SCOPED_TRACE(e.id);
        // The control now holds a text that the record lacks, so acting on a wrong notification
        // would show as a changed record. The EN_UPDATE at the end proves that the text was there
        // to be stored.
        set_text_unnoticed(e.id, "changed");
        const std::vector<std::string> stored = describe_all();
        for (int code : other_codes) notify(e.id, code);
        notify(e.id, BN_CLICKED);
        EXPECT_EQ(describe_all(), stored);
        notify(e.id, EN_UPDATE);
        EXPECT_EQ((record(1).*e.field).str(), "changed");
    }
    for (int box : {IDC_MINIMIZE_WINDOW, IDC_WAIT_PROCESS, IDC_RELOAD_INFO}) {
        SCOPED_TRACE(box);
        const bool was = checked(box);
        // BM_SETCHECK changes the tick without sending BN_CLICKED, so box and record differ until
        // the page is told of a click.
        SendMessageW(control(box), BM_SETCHECK, was ? BST_UNCHECKED : BST_CHECKED, 0);
        const std::vector<std::string> stored = describe_all();
        for (int code : other_codes) notify(box, code);
        notify(box, EN_UPDATE);
        EXPECT_EQ(describe_all(), stored);
        notify(box, BN_CLICKED);
        EXPECT_NE(describe_all(), stored);
    }
    const std::vector<std::string> stored = describe_all();
    for (int button : {IDC_NEW, IDC_REMOVE, IDC_MOVE_UP, IDC_MOVE_DOWN, IDC_BROWSE}) {
        SCOPED_TRACE(button);
        std::vector<int> codes(std::begin(other_codes), std::end(other_codes));
        // EN_UPDATE is left out of the shared codes because edits act on it. For a button it is
        // one more code to ignore.
        codes.push_back(EN_UPDATE);
        for (int code : codes) {
            // one answer each, so that a dialog opened by mistake shows in the answer, not on screen
            const uGetOpenFileName_answer answer("C:\\Tools\\enc.exe");
            notify(button, code);
            EXPECT_FALSE(answer.answered()) << code;
        }
    }
    EXPECT_EQ(describe_all(), stored);
    EXPECT_EQ(selected_row(), 1);
}

TEST_F(fields, with_nothing_selected_no_record_changes) {
    open(lettered_services(3));
    const std::vector<std::string> stored = describe_all();

    // The results of the clicks are not checked, because a disabled box takes none. What counts is
    // that no attempt reaches a record.
    for (int edit : {IDC_LABEL, IDC_PATH, IDC_GROUPING_PATTERN, IDC_FILTER}) type(edit, "typed");
    for (int box : {IDC_MINIMIZE_WINDOW, IDC_WAIT_PROCESS, IDC_RELOAD_INFO}) click(box);
    step_threads(true);
    step_threads(true);
    {
        const uGetOpenFileName_answer answer("C:\\Tools\\enc.exe");
        // command() hands the page the button's command directly, so this tests the page's own
        // check for a selection and not just a disabled button.
        command(IDC_BROWSE);
        EXPECT_FALSE(answer.answered()) << "no dialog opens";
    }

    EXPECT_EQ(describe_all(), stored);
    EXPECT_EQ(rows(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(text(IDC_LABEL), "typed");
}

// A step of any size moves the count by one; a step of zero counts as a step down.
TEST_F(fields, a_thread_count_step_stores_one_more_or_one_less_whatever_its_size) {
    // A delta of 5 gives 7 + 1 = 8, not 12, and -4 gives 6, not 3: only the sign of the step
    // counts.
    const struct {
        int delta;
        uint32_t after;
    } cases[] = {{1, 8}, {5, 8}, {0, 6}, {-1, 6}, {-4, 6}};
    service_properties r = make_service("S");
    r.thread_count = 7;
    open({r});
    select(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delta);
        // The count is put back to 7, and iPos below says 7 too, so that no case builds on the
        // step before it.
        record(0).thread_count = 7;
        NMUPDOWN step = {};
        step.hdr.hwndFrom = control(IDC_THREAD_COUNT_SPIN);
        step.hdr.idFrom = IDC_THREAD_COUNT_SPIN;
        step.hdr.code = UDN_DELTAPOS;
        step.iPos = 7;
        step.iDelta = c.delta;
        SendMessageW(page(), WM_NOTIFY, IDC_THREAD_COUNT_SPIN, reinterpret_cast<LPARAM>(&step));
        EXPECT_EQ(record(0).thread_count, c.after);
    }
}

TEST_F(fields, the_arrows_move_the_shown_number_without_a_selection) {
    service_properties r = make_service("S");
    r.thread_count = 7;
    open({r});
    select(0);
    // The state is left at zero while the mask names selected and focused, which clears both from
    // row 0 and leaves the page without a selection.
    LVITEMW none = {};
    none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(control(IDC_SERVICE_LIST), LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&none));
    // Without a selection the page shows the default count of 1, not the 7 of the row just left.
    // The step below goes from this shown 1 to 2.
    ASSERT_EQ(text(IDC_THREAD_COUNT), "1");

    step_threads(true);

    EXPECT_EQ(text(IDC_THREAD_COUNT), "2");
    EXPECT_EQ(record(0).thread_count, 7u);
}

}  // namespace
