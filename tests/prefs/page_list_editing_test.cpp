// New, Remove, Move up and Move down: the list of services and its rows change together.
#include "page_fixture.h"

namespace {

using list_editing = page_test;

// Reads the labels from the stored list itself, so that comparing them with rows() shows whether
// the list view and the list have drifted apart.
std::vector<std::string> labels() {
    std::vector<std::string> out;
    for (size_t i = 0; i < cfg_service_properties_list.get_count(); ++i) {
        out.push_back(cfg_service_properties_list.get_item(i).label.c_str());
    }
    return out;
}

TEST_F(list_editing, new_on_an_empty_list_adds_and_selects_a_default_service) {
    open({});

    ASSERT_TRUE(click(IDC_NEW));

    EXPECT_EQ(rows(), std::vector<std::string>{"New Service"});
    EXPECT_EQ(selected_row(), 0);
    // The fields come in the order label, path, thread count, grouping pattern, filter. The bars
    // without spaces around them belong to the default pattern.
    EXPECT_EQ(shown_fields(), "New Service |  | 1 | %album artist%|%date%|%album% | ");
    EXPECT_EQ(shown_boxes(), "---");
    EXPECT_FALSE(enabled(IDC_RELOAD_INFO));
    // One letter for each of Remove, Up and Down, with a dash for a disabled button. A single row
    // can be removed but has nowhere to move.
    EXPECT_EQ(enabled_buttons(), "R--");

    ASSERT_EQ(labels(), std::vector<std::string>{"New Service"});
    // A copy, so that clearing its GUID leaves the stored record alone. The new GUID cannot be
    // foretold: it is only required not to be zero, and is then cleared so that all the rest can
    // be compared with a default service.
    service_properties expected = record(0);
    EXPECT_NE(expected.guid, GUID{}) << "a fresh GUID";
    expected.guid = GUID{};
    EXPECT_EQ(describe(expected), describe(service_properties{}));
}

TEST_F(list_editing, new_appends_after_the_last_row_whatever_is_selected) {
    open(lettered_services(3));
    select(1);

    click(IDC_NEW);

    EXPECT_EQ(rows(), (std::vector<std::string>{"A", "B", "C", "New Service"}));
    EXPECT_EQ(labels(), rows());
    EXPECT_EQ(selected_row(), 3);
    EXPECT_EQ(text(IDC_LABEL), "New Service");
    EXPECT_EQ(enabled_buttons(), "RU-");
}

// The new row is where the keyboard goes on from, and the user sees it.
TEST_F(list_editing, new_in_a_list_longer_than_the_view_marks_the_new_row_and_scrolls_to_it) {
    open(std::vector<service_properties>(40, make_service("S")));
    const HWND list = control(IDC_SERVICE_LIST);
    // How many rows fit depends on the control's size and font, so it is measured. The test would
    // prove nothing if all 40 fitted without scrolling.
    const int per_page = static_cast<int>(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0));
    ASSERT_GT(per_page, 0);
    ASSERT_LT(per_page, 40) << "the rows must not all fit";
    select(2);

    click(IDC_NEW);

    EXPECT_EQ(selected_row(), 40);
    // The selection mark and the focus are kept apart from the selection. Had they stayed on row
    // 2, Shift selections and the arrow keys would go on from there.
    EXPECT_EQ(SendMessageW(list, LVM_GETSELECTIONMARK, 0, 0), 40);
    EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, -1, LVNI_FOCUSED), 40);
    const int top = static_cast<int>(SendMessageW(list, LVM_GETTOPINDEX, 0, 0));
    EXPECT_LE(top, 40);
    // With 10 rows to a page, for instance, the top row has to be between 31 and 40 for row 40 to
    // be in view.
    EXPECT_LT(40, top + per_page) << "the whole row in view";
}

TEST_F(list_editing, remove_drops_the_record_and_selects_its_neighbour) {
    struct removal {
        size_t services;
        int row;
        std::vector<std::string> left;
        int selected_after;
        const char* buttons;
    };
    // The row that moves up into the removed one's place is selected: removing 0 of 3 leaves 0
    // selected. With the last row gone it is the new last one, so removing 2 selects 1, and an
    // emptied list has no selection, -1.
    const removal cases[] = {
        {3, 2, {"A", "B"}, 1, "RU-"},
        {3, 0, {"B", "C"}, 0, "R-D"},
        {3, 1, {"A", "C"}, 1, "RU-"},
        {1, 0, {}, -1, "---"},
    };
    for (const removal& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row) + " of " + std::to_string(c.services));
        open(lettered_services(c.services));
        select(c.row);

        ASSERT_TRUE(click(IDC_REMOVE));

        EXPECT_EQ(rows(), c.left);
        EXPECT_EQ(labels(), c.left);
        EXPECT_EQ(selected_row(), c.selected_after);
        EXPECT_EQ(enabled_buttons(), c.buttons);
        // A selection of -1 cannot serve as an index into the labels that are left, so the emptied
        // list is checked against the defaults instead.
        if (c.selected_after >= 0) {
            EXPECT_EQ(text(IDC_LABEL), c.left[static_cast<size_t>(c.selected_after)]);
        } else {
            EXPECT_EQ(text(IDC_LABEL), "New Service") << "the defaults";
        }
        close();
    }
}

TEST_F(list_editing, the_removed_record_leaves_the_others_untouched) {
    open(lettered_services(3));
    const std::vector<std::string> stored = describe_all();
    select(0);

    click(IDC_REMOVE);

    EXPECT_EQ(describe_all(), (std::vector<std::string>{stored[1], stored[2]}));
}

// A list view need not report the deleted row's lost selection (Wine's does): whatever is left
// marked in the list, the page edits no record until it hears of a selection again, and no
// index it keeps reaches past the end of the list.
TEST_F(list_editing, a_remove_whose_selection_changes_go_unheard_leaves_every_record_as_it_is) {
    struct removal {
        size_t services;
        int row;
    };
    for (const removal& c : {removal{3, 2}, removal{3, 0}, removal{3, 1}, removal{1, 0}}) {
        SCOPED_TRACE("row " + std::to_string(c.row) + " of " + std::to_string(c.services));
        open(lettered_services(c.services));
        select(c.row);
        // What should be left is worked out before the click, from the full records and from the
        // labels, by erasing the same row from both.
        std::vector<std::string> left = describe_all();
        left.erase(left.begin() + c.row);
        std::vector<std::string> left_labels = labels();
        left_labels.erase(left_labels.begin() + c.row);

        with_selection_changes_unheard([&] { ASSERT_TRUE(click(IDC_REMOVE)); });
        ASSERT_EQ(describe_all(), left);
        EXPECT_EQ(shown_fields(), "New Service |  | 1 | %album artist%|%date%|%album% | ") << "the defaults";

        // Every control but New is worked while the page believes nothing is selected. An index
        // kept from before the removal would show as a changed record, or as a file dialog opened
        // for it.
        EXPECT_FALSE(work_every_control_but_new()) << "no file dialog opens";

        EXPECT_EQ(describe_all(), left);
        EXPECT_EQ(rows(), left_labels);

        // Heard again, the page works on as before.
        ASSERT_TRUE(click(IDC_NEW));
        left_labels.push_back("New Service");
        EXPECT_EQ(rows(), left_labels);
        EXPECT_EQ(labels(), left_labels);
        // The removal leaves one service fewer, so the new row's index is the former count less
        // one: 2 after starting with three, 0 after starting with one.
        EXPECT_EQ(selected_row(), static_cast<int>(c.services) - 1);
        close();
    }
}

TEST_F(list_editing, moves_stop_at_both_ends_even_when_the_click_gets_through) {
    struct end {
        int row;
        int button;
    };
    for (const end& e : {end{0, IDC_MOVE_UP}, end{2, IDC_MOVE_DOWN}}) {
        SCOPED_TRACE(e.button);
        open(lettered_services(3));
        select(e.row);
        const std::vector<std::string> stored = describe_all();

        EXPECT_FALSE(click(e.button)) << "the button is disabled";
        // Sent past the disabled button, the command reaches the page's own check of the ends.
        // Without that check the service would be swapped with a row before the first or after the
        // last.
        command(e.button);

        EXPECT_EQ(describe_all(), stored);
        EXPECT_EQ(rows(), (std::vector<std::string>{"A", "B", "C"}));
        EXPECT_EQ(selected_row(), e.row);
        close();
    }
}

TEST_F(list_editing, moving_down_then_up_restores_the_order_and_keeps_the_service_selected) {
    open(lettered_services(3));
    const std::vector<std::string> stored = describe_all();
    select(0);

    ASSERT_TRUE(click(IDC_MOVE_DOWN));
    EXPECT_EQ(rows(), (std::vector<std::string>{"B", "A", "C"}));
    // Whole records are compared, so a move that swapped only the labels or the rows would fail.
    EXPECT_EQ(describe_all(), (std::vector<std::string>{stored[1], stored[0], stored[2]}));
    EXPECT_EQ(selected_row(), 1);
    EXPECT_EQ(shown_fields(), "A | tool_A.exe %path_group% | 2 | %album% A | genre IS A");
    // In the middle of three rows both directions are open. The buttons have to be set anew after
    // a move, although the same service stays selected.
    EXPECT_EQ(enabled_buttons(), "RUD");

    ASSERT_TRUE(click(IDC_MOVE_UP));
    EXPECT_EQ(rows(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(describe_all(), stored);
    EXPECT_EQ(selected_row(), 0);
    EXPECT_EQ(text(IDC_LABEL), "A");
    EXPECT_EQ(enabled_buttons(), "R-D");
}

TEST_F(list_editing, with_nothing_selected_remove_and_the_moves_change_nothing) {
    open(lettered_services(3));
    const std::vector<std::string> stored = describe_all();

    // The commands go straight to the page, so each handler has to notice for itself that no row
    // is selected.
    for (int button : {IDC_REMOVE, IDC_MOVE_UP, IDC_MOVE_DOWN}) command(button);

    EXPECT_EQ(describe_all(), stored);
    EXPECT_EQ(rows(), (std::vector<std::string>{"A", "B", "C"}));
}

}  // namespace
