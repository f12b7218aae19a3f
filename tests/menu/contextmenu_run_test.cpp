// Which services a command of the menu, or a direct execution by GUID, starts. Each service
// runs a program that fails, so its run ends in a message that names it.
#include <gtest/gtest.h>

#include <algorithm>

#include "built_menu.h"
#include "config/cfg_service_list.h"
#include "test_host.h"

namespace {

constexpr GUID guid_a = {0x11111111, 0x1111, 0x1111, {1, 1, 1, 1, 1, 1, 1, 1}};
constexpr GUID guid_b = {0x22222222, 0x2222, 0x2222, {2, 2, 2, 2, 2, 2, 2, 2}};
constexpr GUID guid_unused = {0x33333333, 0x3333, 0x3333, {3, 3, 3, 3, 3, 3, 3, 3}};

// Exit code 3 together with wait_process is what makes a run end in an error-code message, and the
// label in that message tells which service ran. Grouping by title gives one program per distinct
// title.
service_properties failing_service(const char* label, const GUID& guid) {
    service_properties r;
    r.label = label;
    r.guid = guid;
    r.path = "probe.exe --exit 3";
    r.wait_process = 1;
    r.grouping_pattern = "%title%";
    return r;
}

// The event expected from one run of failing_service(label). It repeats that service's path, so
// the two must be changed together, and its line ends are a backslash and an n, not real newlines.
std::string ran(const char* label) {
    return std::string("popup: Velmarin: ") + label + " returned error code.\\nCommandline: probe.exe --exit 3\\n";
}

// For comparing events where the order in which the runs finish does not matter; it sorts its own
// copy.
std::vector<std::string> sorted(std::vector<std::string> lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

class contextmenu_runs : public testing::Test {
protected:
    // The library holds a single track, so each run has one group and yields one message. The
    // service list is global, so it is emptied before each test, and events left from earlier are
    // thrown away last.
    void SetUp() override {
        test_host::set_library("location\ttitle\nfile://C:\\Music\\a.flac\tA\n");
        list().remove_all();
        test_host::take_events();
    }
    // Waits first: a run still going could otherwise post its message after the events were
    // dropped, and the next test would find it.
    void TearDown() override {
        test_host::wait_idle();
        list().remove_all();
        test_host::take_events();
    }
    static cfg_service_list& list() { return cfg_service_properties_list; }
    static void store(std::initializer_list<service_properties> services) {
        for (const auto& s : services) list().add_item(s);
    }
    static void execute_by_guid(const GUID& guid) {
        registered_contextmenu_item()->item_execute_simple(0, guid, test_host::all_tracks(),
                                                           contextmenu_caller_undefined);
    }
    // The error-code message comes only after the program has ended, so events taken without the
    // wait could miss it.
    static std::vector<std::string> events_when_idle() {
        test_host::wait_idle();
        return test_host::take_events();
    }
};

TEST_F(contextmenu_runs, direct_execution_runs_every_service_with_that_guid) {
    const struct {
        const char* what;
        GUID guid;
        std::vector<std::string> runs;
    } cases[] = {
        {"guid of two services", guid_a, {ran("first"), ran("second")}},
        {"guid of one service", guid_b, {ran("other")}},
        {"null guid", pfc::guid_null, {}},
        {"guid that no service has", guid_unused, {}},
    };
    // The service with the null GUID is stored so that the null case has something it could match;
    // the empty expectation shows that a null GUID starts nothing even then.
    store({failing_service("first", guid_a), failing_service("other", guid_b), failing_service("second", guid_a),
           failing_service("zero", pfc::guid_null)});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        execute_by_guid(c.guid);
        EXPECT_EQ(sorted(events_when_idle()), sorted(c.runs));
    }
}

// A pattern that does not compile and a filter that cannot be applied are both reported at
// once, while the run request is made, so their order is the order of the runs.
TEST_F(contextmenu_runs, direct_execution_runs_matching_services_in_list_order) {
    service_properties uncompilable = failing_service("uncompilable", guid_a);
    uncompilable.grouping_pattern = "[%title%";
    service_properties unfiltered = failing_service("unfiltered", guid_a);
    unfiltered.filter = "((";
    store({uncompilable, failing_service("other", guid_b), unfiltered});
    execute_by_guid(guid_a);
    const std::vector<std::string> at_once = {"popup: Velmarin: Titleformat compile error!\\n",
                                              "console: Velmarin: Failed to apply filter!"};
    // Taken without waiting, so these are just the events posted during the request itself. The
    // service with guid_b sits between the two and must leave no trace here.
    EXPECT_EQ(test_host::take_events(), at_once);
    // A pattern that fails to compile stops its run, while a filter that fails is reported and the
    // run goes on, so only the second service's program leaves a message.
    EXPECT_EQ(events_when_idle(), std::vector<std::string>{ran("unfiltered")});
}

TEST_F(contextmenu_runs, each_command_runs_its_own_service) {
    // Neither label nor GUID is unique here: "first" and the empty label share guid_a, and the two
    // "same" services are equal in both. A command that looked its service up by GUID would start
    // two programs for index 0, and the null GUID would start none.
    store({failing_service("first", guid_a), failing_service("same", guid_b), failing_service("same", guid_b),
           failing_service("", guid_a), failing_service("zero", pfc::guid_null)});
    const char* labels[] = {"first", "same", "same", "", "zero"};
    const popup_ptr popup = instantiate_popup(test_host::all_tracks());
    ASSERT_EQ(popup->get_children_count(), std::size(labels));
    for (size_t i = 0; i < std::size(labels); ++i) {
        SCOPED_TRACE(i);
        popup->get_child(i)->execute(test_host::all_tracks(), contextmenu_caller_undefined);
        // Comparing the whole list of events also proves that no other service ran.
        EXPECT_EQ(events_when_idle(), std::vector<std::string>{ran(labels[i])});
    }
}

TEST_F(contextmenu_runs, a_command_given_no_tracks_still_asks_for_the_run) {
    store({failing_service("first", guid_a)});
    const popup_ptr popup = instantiate_popup();
    // The empty track list reaches the run, which answers with a message; the command does not
    // drop the request silently.
    popup->get_child(0)->execute(metadb_handle_list_t(), contextmenu_caller_undefined);
    EXPECT_EQ(events_when_idle(), std::vector<std::string>{"popup: Velmarin: No input items.\\n"});
}

TEST_F(contextmenu_runs, a_guid_follows_its_service_through_reordering_and_removal) {
    store({failing_service("first", guid_a), failing_service("second", guid_b)});
    list().swap_items(0, 1);
    execute_by_guid(guid_a);
    EXPECT_EQ(events_when_idle(), std::vector<std::string>{ran("first")});

    // After the swap "first" is at index 1, so this removes the service that guid_a named and
    // leaves "second", which must not run in its place.
    list().remove_by_idx(1);
    execute_by_guid(guid_a);
    EXPECT_EQ(events_when_idle(), std::vector<std::string>{});
}

TEST_F(contextmenu_runs, a_command_past_the_end_of_the_list_runs_nothing) {
    store({failing_service("first", guid_a), failing_service("second", guid_b)});
    const popup_ptr popup = instantiate_popup(test_host::all_tracks());
    contextmenu_item_node* second = popup->get_child(1);
    // The node was made for index 1 and now outlives its service: one service is left, at index 0.
    // The command must neither read past the end nor fall back to "first".
    list().remove_by_idx(1);
    second->execute(test_host::all_tracks(), contextmenu_caller_undefined);
    EXPECT_EQ(events_when_idle(), std::vector<std::string>{});
}

}  // namespace
