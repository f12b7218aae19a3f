// How the page presents itself to the host.
#include "page_fixture.h"

namespace {

// Checks what the host gets from the registered preferences page, first without a window: its
// name, its place in the tree, its GUID and its answers on help and reset. The later tests open
// the page and check that a reset leaves records and fields alone and which messages the dialog
// procedure reports as handled.
TEST(page_identity, the_page_names_itself_under_the_tools_branch) {
    const service_ptr_t<preferences_page> page = registered_page();
    service_ptr_t<preferences_page_v2> v2;
    ASSERT_TRUE(page.service_query_t(v2));

    EXPECT_STREQ(page->get_name(), "Velmarin");
    EXPECT_EQ(page->get_parent_guid(), preferences_page_guid_tools);
    EXPECT_NE(page->get_guid(), GUID{});
    EXPECT_NE(page->get_guid(), preferences_page_guid_tools);
    // Asks for the page a second time, so a GUID made up per request would fail.
    EXPECT_EQ(page->get_guid(), registered_page()->get_guid()) << "a fixed GUID";
    EXPECT_EQ(v2->get_sort_priority(), 0.0);
    EXPECT_FALSE(page->reset_query());

    // The preset text shows that the refusal also leaves the output alone.
    pfc::string8 help = "untouched";
    EXPECT_FALSE(page->get_help_url(help));
    EXPECT_EQ(help.str(), "untouched");
}

using page_reset = page_test;

TEST_F(page_reset, reset_changes_nothing) {
    open(lettered_services(3));
    select(1);
    const std::vector<std::string> stored = describe_all();
    const std::string fields = shown_fields();

    registered_page()->reset();

    EXPECT_EQ(describe_all(), stored);
    EXPECT_EQ(shown_fields(), fields);
    EXPECT_EQ(selected_row(), 1);
}

}  // namespace

using page_procedure = page_test;

// Initialisation, notifications and commands count as handled, whatever they concern; the
// page never sets a message result, so no notification is refused.
TEST_F(page_procedure, answers_handled_for_its_three_messages_only) {
    open(lettered_services(1));
    // Called directly, because a sent message would return the dialog manager's result rather than
    // the procedure's own.
    const auto procedure = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(page(), DWLP_DLGPROC));
    ASSERT_NE(procedure, nullptr);
    NMHDR foreign = {control(IDC_LABEL), IDC_LABEL, NM_CLICK};

    EXPECT_EQ(procedure(page(), WM_COMMAND, MAKEWPARAM(IDC_LABEL, EN_KILLFOCUS), 0), TRUE);
    EXPECT_EQ(procedure(page(), WM_NOTIFY, IDC_LABEL, reinterpret_cast<LPARAM>(&foreign)), TRUE);
    EXPECT_EQ(procedure(page(), WM_TIMER, 1, 0), FALSE);
    EXPECT_EQ(procedure(page(), WM_DESTROY, 0, 0), FALSE);
    EXPECT_EQ(GetWindowLongPtrW(page(), DWLP_MSGRESULT), 0);
}
