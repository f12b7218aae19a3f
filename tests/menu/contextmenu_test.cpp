// What the context menu answers the host, read from the service list at the moment of asking.
#include <gtest/gtest.h>

#include "built_menu.h"
#include "config/cfg_service_list.h"
#include "sdk/componentversion.h"

namespace {

// The two properties these tests vary; the others keep the defaults of service_properties.
struct service_spec {
    const char* label;
    GUID guid;
};

constexpr GUID guid_a = {0x11111111, 0x1111, 0x1111, {1, 1, 1, 1, 1, 1, 1, 1}};
constexpr GUID guid_b = {0x22222222, 0x2222, 0x2222, {2, 2, 2, 2, 2, 2, 2, 2}};

// Works on the global service list, which is emptied before and after each test, so that no test
// depends on what another one stored.
class contextmenu : public testing::Test {
protected:
    void SetUp() override { list().remove_all(); }
    void TearDown() override { list().remove_all(); }
    static cfg_service_list& list() { return cfg_service_properties_list; }
    static void store(const std::vector<service_spec>& services) {
        // Replaces the list instead of adding to it, so a test can call store once per case in a
        // loop.
        list().remove_all();
        for (const auto& s : services) {
            service_properties r;
            r.label = s.label;
            r.guid = s.guid;
            list().add_item(r);
        }
    }
};

TEST_F(contextmenu, item_describes_the_one_popup) {
    const auto item = registered_contextmenu_item();
    ASSERT_TRUE(item.is_valid());
    EXPECT_EQ(item->get_num_items(), 1u);
    EXPECT_EQ(guid_text(item->get_item_guid(0)), "{600483F1-424E-4D94-A179-8B53A484CB8D}");
    // path starts with a text of its own, so that the empty result further down proves the call
    // wrote to it. An untouched empty string would look the same as an answer.
    pfc::string8 name, path = "untouched", description;
    item->get_item_name(0, name);
    item->get_item_default_path(0, path);
    EXPECT_TRUE(item->get_item_description(0, description));
    EXPECT_EQ(name.str(), "Velmarin");
    EXPECT_EQ(path.str(), "");
    EXPECT_EQ(description.str(), "Velmarin");
    EXPECT_EQ(item->get_enabled_state(0), contextmenu_item::DEFAULT_ON);
    EXPECT_EQ(item->get_sort_priority(), 0.0);
    EXPECT_EQ(guid_text(item->get_parent()), "{E6E7DC71-114B-4848-928C-2ADC3F86BEB4}");
}

TEST_F(contextmenu, item_is_a_static_instance_with_two_interfaces) {
    const auto item = registered_contextmenu_item();
    // Both calls answer 1, whatever references are held: the object does not count them, so a
    // release never destroys it.
    EXPECT_EQ(item->service_add_ref(), 1);
    EXPECT_EQ(item->service_release(), 1);

    for (const GUID& wanted : {contextmenu_item_v2::class_guid, contextmenu_item::class_guid}) {
        service_ptr_t<service_base> out;
        EXPECT_TRUE(item->service_query(out, wanted));
        // Either interface must lead to the same object, which is why the pointers are compared
        // after a cast to the common base.
        EXPECT_EQ(out.get_ptr(), static_cast<service_base*>(item.get_ptr()));
    }
    // The pointer is filled before a query that must fail, to show that a refused interface leaves
    // the caller's pointer as it was and does not clear it.
    service_ptr_t<service_base> held(static_cast<service_base*>(item.get_ptr()));
    EXPECT_FALSE(item->service_query(held, componentversion::class_guid));
    EXPECT_EQ(held.get_ptr(), static_cast<service_base*>(item.get_ptr()));
}

TEST_F(contextmenu, popup_is_not_shown_while_no_service_is_stored) {
    const popup_ptr popup = instantiate_popup();
    // Text and flags begin with recognisable values, so a popup that declines to be shown can be
    // seen to leave the text alone.
    pfc::string8 text = "untouched";
    unsigned flags = 0xAB;
    EXPECT_FALSE(popup->get_display_data(text, flags, metadb_handle_list_t(), contextmenu_caller_undefined));
    EXPECT_EQ(text.str(), "untouched");
    EXPECT_EQ(popup->get_children_count(), 0u);
    // The item itself stays registered with its one entry when the list is empty; it is the
    // popup's false from get_display_data that hides it.
    EXPECT_EQ(registered_contextmenu_item()->get_num_items(), 1u);
}

TEST_F(contextmenu, popup_answers) {
    store({{"A", guid_a}});
    const popup_ptr popup = instantiate_popup();
    pfc::string8 text, help = "untouched";
    unsigned flags = 0xAB;
    EXPECT_TRUE(popup->get_display_data(text, flags, metadb_handle_list_t(), contextmenu_caller_undefined));
    EXPECT_EQ(text.str(), "Velmarin");
    // The popup is shown without setting or clearing a flag: the caller's value comes back whole,
    // so the caller must initialise it.
    EXPECT_EQ(flags, 0xABu);
    EXPECT_EQ(popup->get_type(), contextmenu_item_node::TYPE_POPUP);
    EXPECT_EQ(popup->get_glyph(metadb_handle_list_t(), contextmenu_caller_undefined), 0u);
    // The popup has no help text: it answers false and does not write to the string, unlike the
    // commands below it, which do give help.
    EXPECT_FALSE(popup->get_description(help));
    EXPECT_EQ(help.str(), "untouched");
    EXPECT_TRUE(pfc::guid_equal(popup->get_guid(), pfc::guid_null));
    EXPECT_FALSE(popup->is_mappable_shortcut());
}

TEST_F(contextmenu, one_command_per_service_in_list_order) {
    const struct {
        const char* what;
        std::vector<service_spec> services;
    } cases[] = {
        {"one service", {{"Album playlist", guid_a}}},
        {"two services", {{"First", guid_a}, {"Second", guid_b}}},
        {"same label twice", {{"Same", guid_a}, {"Same", guid_b}}},
        {"empty label", {{"", guid_a}}},
        {"all-zero guid", {{"Zero", pfc::guid_null}}},
        {"label taken whole", {{"  &Tab\there | %path% \xE2\x82\xAC  ", guid_b}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        store(c.services);
        const built_menu menu = build_menu();
        EXPECT_TRUE(menu.shown);
        EXPECT_EQ(menu.popup_text, "Velmarin");
        // Must be fatal, since the loop below indexes commands by the number of services.
        ASSERT_EQ(menu.commands.size(), c.services.size());
        for (size_t i = 0; i < c.services.size(); ++i) {
            const built_command& command = menu.commands[i];
            EXPECT_TRUE(command.text_shown);
            // Compared byte for byte. In the last case the outer spaces, the ampersand, the tab,
            // the percent signs and the multi-byte character must all come through, with nothing
            // trimmed, escaped or evaluated as a pattern.
            EXPECT_EQ(command.text, c.services[i].label);
            EXPECT_EQ(command.display_flags, 0u);
            EXPECT_TRUE(command.help_given);
            // The label is put in as it stands: "Album playlist" gives "Runs Album playlist per
            // group", and an empty label leaves two spaces in a row.
            EXPECT_EQ(command.help, std::string("Runs ") + c.services[i].label + " per group");
            // A service whose GUID is all zeros still gets its command, which reports that GUID
            // unchanged and stays mappable.
            EXPECT_EQ(guid_text(command.guid), guid_text(c.services[i].guid));
            EXPECT_TRUE(command.mappable);
        }
    }
}

TEST_F(contextmenu, command_node_answers) {
    store({{"A", guid_a}});
    const popup_ptr popup = instantiate_popup();
    contextmenu_item_node* command = popup->get_child(0);
    EXPECT_EQ(command->get_type(), contextmenu_item_node::TYPE_COMMAND);
    EXPECT_EQ(command->get_glyph(metadb_handle_list_t(), contextmenu_caller_undefined), 0u);
    EXPECT_EQ(command->get_children_count(), 0u);
    // A command is a leaf, and asking it for a child must give a null pointer, not a fault.
    EXPECT_EQ(command->get_child(0), nullptr);
    EXPECT_NE(popup->get_child(0), command);  // a new node on every request
}

TEST_F(contextmenu, commands_follow_a_reordering_and_keep_their_guids) {
    store({{"First", guid_a}, {"Second", guid_b}});
    // Label and GUID must move together: after the swap the first command is "Second" with guid_b.
    // A GUID tied to the position would show up here as guid_a.
    list().swap_items(0, 1);
    const built_menu menu = build_menu();
    ASSERT_EQ(menu.commands.size(), 2u);
    EXPECT_EQ(menu.commands[0].text, "Second");
    EXPECT_EQ(guid_text(menu.commands[0].guid), guid_text(guid_b));
    EXPECT_EQ(menu.commands[1].text, "First");
    EXPECT_EQ(guid_text(menu.commands[1].guid), guid_text(guid_a));
}

TEST_F(contextmenu, nodes_read_the_list_when_asked) {
    store({{"Before", guid_a}});
    const popup_ptr popup = instantiate_popup();
    contextmenu_item_node* command = popup->get_child(0);
    // The service is edited after its node was made. The node must answer with the new label and
    // GUID, which shows that it reads the list on each question and keeps no copy from its
    // creation.
    list().get_item_ref(0).label = "After";
    list().get_item_ref(0).guid = guid_b;
    const built_command answers = command_answers(*command);
    EXPECT_EQ(answers.text, "After");
    EXPECT_EQ(answers.help, "Runs After per group");
    EXPECT_EQ(guid_text(answers.guid), guid_text(guid_b));

    // The same popup object, still held, now declines to be shown because the list has become
    // empty under it.
    list().remove_all();
    pfc::string8 text;
    unsigned flags = 0;
    EXPECT_FALSE(popup->get_display_data(text, flags, metadb_handle_list_t(), contextmenu_caller_undefined));
}

// The list shrank while the host still held a menu built from it.
TEST_F(contextmenu, command_past_the_end_of_the_list_shows_nothing) {
    store({{"First", guid_a}, {"Second", guid_b}});
    const popup_ptr popup = instantiate_popup();
    contextmenu_item_node* second = popup->get_child(1);
    // The held node stands for index 1 while only index 0 is left. Each question must be answered
    // with "nothing" (false, an empty text, the null GUID), not with the data of "First" or a read
    // past the end.
    list().remove_by_idx(1);
    const built_command answers = command_answers(*second);
    EXPECT_FALSE(answers.text_shown);
    EXPECT_EQ(answers.text, "");
    EXPECT_EQ(answers.display_flags, 0u);
    EXPECT_FALSE(answers.help_given);
    EXPECT_EQ(answers.help, "");
    EXPECT_TRUE(pfc::guid_equal(answers.guid, pfc::guid_null));
    EXPECT_FALSE(answers.mappable);
}

}  // namespace
