// Opening the page, and what the fields show when a row is selected.
#include "page_fixture.h"

namespace {

using selection = page_test;

// Opens a page on three records and checks the list, the edit fields, the boxes, the buttons and
// the single column before anything is selected.
TEST_F(selection, opening_lists_the_services_in_order_with_nothing_selected) {
    open(lettered_services(3));

    EXPECT_EQ(rows(), (std::vector<std::string>{"A", "B", "C"}));
    for (int row = 0; row < 3; ++row) {
        LVITEMW item = {};
        item.mask = LVIF_PARAM;
        item.iItem = row;
        // Preset to a value the page never stores, so a query that leaves lParam untouched fails
        // the check for 0 below.
        item.lParam = -1;
        ASSERT_TRUE(SendMessageW(control(IDC_SERVICE_LIST), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
        EXPECT_EQ(item.lParam, 0) << "row " << row << ": the row's place is its record's index, nothing else";
    }
    EXPECT_EQ(selected_row(), -1);
    // With no row selected the edits are blank. The default texts such as "New Service" appear
    // only after a selection has been lost.
    for (int edit : {IDC_LABEL, IDC_PATH, IDC_GROUPING_PATTERN, IDC_FILTER}) EXPECT_EQ(text(edit), "") << edit;
    EXPECT_EQ(shown_boxes(), "---");
    EXPECT_EQ(enabled_buttons(), "---");
    // Reload info starts enabled here although nothing is selected, while losing a selection
    // disables it. The two states without a selection are not the same.
    EXPECT_TRUE(enabled(IDC_RELOAD_INFO));

    HWND list = control(IDC_SERVICE_LIST);
    wchar_t header[32] = {};
    LVCOLUMNW column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    // All bits set beforehand, so the alignment check below passes only if the list view really
    // filled in fmt.
    column.fmt = -1;
    column.pszText = header;
    column.cchTextMax = 32;
    ASSERT_TRUE(SendMessageW(list, LVM_GETCOLUMNW, 0, reinterpret_cast<LPARAM>(&column)));
    EXPECT_STREQ(header, L"Services");
    // The column width is given in dialog units. MapDialogRect turns 245 of them into pixels for
    // the page's font, so the check holds at any font size or scaling.
    RECT width = {0, 0, 245, 0};
    MapDialogRect(page(), &width);
    EXPECT_EQ(column.cx, width.right);
    // fmt can carry other format bits, so only the alignment part is compared.
    EXPECT_EQ(column.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_LEFT);
    EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNW, 1, reinterpret_cast<LPARAM>(&column)), FALSE) << "one column";
    EXPECT_TRUE(SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_FULLROWSELECT);
}

// Selects two rows in turn, so that the second load has to replace every value of the first. The
// five fields are separated by " | ", and the third is the thread count, 3 for B and 4 for C.
TEST_F(selection, a_selected_row_shows_every_field_of_its_record) {
    open(lettered_services(3));
    // Taken before the selection. Filling an edit or a box can raise the same notifications as a
    // user's change, and the comparison with this copy shows that such an echo leaves the records
    // equal.
    const std::vector<std::string> stored = describe_all();

    select(1);

    EXPECT_EQ(selected_row(), 1);
    EXPECT_EQ(shown_fields(), "B | tool_B.exe %path_group% | 3 | %album% B | genre IS B");
    EXPECT_EQ(shown_boxes(), "xx-");
    // The letters stand for Remove, Up and Down, with a dash for a disabled button. Row 1 of three
    // has a neighbour on both sides; row 2, the last, loses the D.
    EXPECT_EQ(enabled_buttons(), "RUD");
    EXPECT_EQ(describe_all(), stored) << "loading the fields writes back what was there";

    select(2);
    EXPECT_EQ(shown_fields(), "C | tool_C.exe %path_group% | 4 | %album% C | genre IS C");
    EXPECT_EQ(shown_boxes(), "-xx");
    EXPECT_EQ(enabled_buttons(), "RU-");
    EXPECT_EQ(rows(), (std::vector<std::string>{"A", "B", "C"}));
}

// Up needs a row above and Down a row below. A single service gets "R--", the first of two "R-D"
// and the last of three "RU-".
TEST_F(selection, the_move_buttons_follow_the_selected_place) {
    struct place {
        size_t services;
        int row;
        const char* buttons;
    };
    for (const place& p : {place{1, 0, "R--"}, place{2, 0, "R-D"}, place{2, 1, "RU-"}, place{3, 0, "R-D"},
                           place{3, 1, "RUD"}, place{3, 2, "RU-"}}) {
        SCOPED_TRACE(std::to_string(p.row) + " of " + std::to_string(p.services));
        open(lettered_services(p.services));
        select(p.row);
        EXPECT_EQ(enabled_buttons(), p.buttons);
        // Closed in each round, so the next count of services starts with a fresh window and list.
        close();
    }
}

// In the box string the second place is wait_process and the third reload_info. Values other than
// 0 and 1 count as on and are kept as stored: wait 7 with reload 9 shows "-xx" and the record
// still holds 7 and 9.
TEST_F(selection, reload_info_follows_wait_process_of_the_selected_record) {
    struct stored_flags {
        uint32_t wait, reload;
        const char* boxes;
        bool reload_enabled;
        uint32_t reload_after;
    };
    // A stored reload without waiting is cleared in the record as soon as it is shown.
    for (const stored_flags& f :
         {stored_flags{0, 1, "---", false, 0}, stored_flags{1, 1, "-xx", true, 1}, stored_flags{1, 0, "-x-", true, 0},
          stored_flags{0, 0, "---", false, 0}, stored_flags{7, 9, "-xx", true, 9}}) {
        SCOPED_TRACE("wait " + std::to_string(f.wait) + " reload " + std::to_string(f.reload));
        service_properties r = make_service("S");
        r.wait_process = f.wait;
        r.reload_info = f.reload;
        // The record under test is second, so a page that used index 0 by mistake would show the
        // wrong flags.
        open({make_service("first"), r});

        select(1);

        EXPECT_EQ(shown_boxes(), f.boxes);
        EXPECT_EQ(enabled(IDC_RELOAD_INFO), f.reload_enabled);
        EXPECT_EQ(record(1).reload_info, f.reload_after);
        EXPECT_EQ(record(1).wait_process, f.wait);
        close();
    }
}

TEST_F(selection, losing_the_selection_shows_the_defaults_and_stores_nothing) {
    open(lettered_services(3));
    select(2);
    const std::vector<std::string> stored = describe_all();

    LVITEMW none = {};
    // The mask names both bits and state stays 0, so the message clears selection and focus of row
    // 2 together.
    none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(control(IDC_SERVICE_LIST), LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&none));

    EXPECT_EQ(selected_row(), -1);
    // These are the defaults: a label, an empty path, one thread, a grouping pattern and an empty
    // filter. They are display only, as the last check of the records shows.
    EXPECT_EQ(shown_fields(), "New Service |  | 1 | %album artist%|%date%|%album% | ");
    EXPECT_EQ(shown_boxes(), "---");
    EXPECT_FALSE(enabled(IDC_RELOAD_INFO));
    EXPECT_EQ(enabled_buttons(), "R--") << "Remove stays as it was";
    EXPECT_EQ(describe_all(), stored);
}

// The page takes its index from the list view; a row there with no record behind it (the two out
// of step) shows the defaults and lets nothing the user does reach a record.
TEST_F(selection, a_selected_row_without_a_record_behind_it_reaches_no_record) {
    open(lettered_services(2));
    const std::vector<std::string> stored = describe_all();
    wchar_t stray[] = L"stray";
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    item.iItem = 2;
    item.pszText = stray;
    // Sent straight to the control, past the page, which leaves three rows over two records. The
    // expected result 2 is the index of the new row.
    ASSERT_EQ(SendMessageW(control(IDC_SERVICE_LIST), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)), 2);

    select(2);
    EXPECT_EQ(shown_fields(), "New Service |  | 1 | %album artist%|%date%|%album% | ");
    EXPECT_EQ(enabled_buttons(), "---");
    // Operates the controls while row 2 is selected. Index 2 is one past the last record, so a
    // handler without a range check would read or write beyond the list.
    EXPECT_FALSE(work_every_control_but_new()) << "no file dialog opens";

    EXPECT_EQ(describe_all(), stored);
    EXPECT_EQ(rows(), (std::vector<std::string>{"A", "B", "stray"}));
}

// Only a change of the selected state counts: moving the focus mark alone loads nothing.
TEST_F(selection, a_focus_change_alone_leaves_the_fields_as_they_are) {
    open(lettered_services(3));
    // The typed text is a marker: a load caused by the focus change would overwrite it, either
    // with B or with the default label.
    type(IDC_LABEL, "typed");
    const std::vector<std::string> stored = describe_all();

    LVITEMW focus = {};
    focus.stateMask = LVIS_FOCUSED;
    focus.state = LVIS_FOCUSED;
    SendMessageW(control(IDC_SERVICE_LIST), LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&focus));

    EXPECT_EQ(selected_row(), -1);
    EXPECT_EQ(text(IDC_LABEL), "typed");
    EXPECT_EQ(enabled_buttons(), "---");
    EXPECT_EQ(describe_all(), stored);
}

// The page keeps one selected index for the component; a new window starts without one.
TEST_F(selection, a_new_window_starts_with_nothing_selected) {
    open(lettered_services(3));
    select(1);
    close();
    open(lettered_services(3));
    const std::vector<std::string> stored = describe_all();

    // Had index 1 survived the first window, this text and the click below would change record B.
    // The comparison of the records would then fail.
    type(IDC_LABEL, "renamed");
    click(IDC_MINIMIZE_WINDOW);

    EXPECT_EQ(selected_row(), -1);
    EXPECT_EQ(describe_all(), stored);
}

}  // namespace
