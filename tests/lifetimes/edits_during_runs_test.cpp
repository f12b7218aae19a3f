// The running service removed, moved and edited on the preferences page while its programs
// run, and started a second time meanwhile: each run goes on with the settings it started
// with, and nothing is left behind.
#include <algorithm>

#include "config/cfg_service_list.h"
#include "control_driver.h"
#include "pfc/string_convert.h"
#include "preferences_window.h"
#include "run_under_edit.h"
#include "sdk/preferences_page.h"
#include "test_host.h"
#include "ui/resource.h"

namespace {

// The page as a user has it open in the host's preferences window.
class open_page {
public:
    open_page() : m_window(page(), nullptr, false) {}
    bool click(int id) { return control_driver::click(control(id)); }
    void type(int id, const std::string& text) { control_driver::set_text(control(id), text); }
    void select(int row) { control_driver::select_row(control(IDC_SERVICE_LIST), row); }
    void step_threads(bool up) { control_driver::step(control(IDC_THREAD_COUNT_SPIN), up); }
    std::vector<std::string> rows() const { return control_driver::row_texts(control(IDC_SERVICE_LIST)); }

private:
    // The lookup runs once: the static keeps the first page the enumeration yields, and every
    // open_page built later shows that same page.
    static preferences_page& page() {
        static service_ptr_t<preferences_page> found = [] {
            service_enum_t<preferences_page> pages;
            service_ptr_t<preferences_page> p;
            pages.next(p);
            return p;
        }();
        return *found;
    }
    HWND control(int id) const { return GetDlgItem(m_window.page(), id); }

    preferences_window m_window;
};

// A neighbour for the service under test; fields not set here keep their defaults. Its own menu
// command is not executed, so a start of its program in the log would break the comparison of
// command lines.
service_properties bystander(const char* label) {
    service_properties service;
    service.label = label;
    service.path = "\"probe.exe\" --exit 0";
    return service;
}

// One inner list for each reload request, holding its locations. The tests compare only the number
// of requests, one for each group.
std::vector<std::vector<std::string>> reloaded_groups() {
    std::vector<std::vector<std::string>> groups;
    for (const auto& request : test_host::take_reload_requests()) groups.push_back(request.locations);
    return groups;
}

class edits_during_runs : public run_under_edit {};

TEST_F(edits_during_runs, the_page_changes_the_running_service) {
    const struct {
        const char* name;
        std::function<void(open_page&)> edit;
        std::vector<std::string> rows_after;
    } cases[] = {
        {"removed", [](open_page& p) { p.select(1), p.click(IDC_REMOVE); }, {"Before", "After"}},
        {"moved up", [](open_page& p) { p.select(1), p.click(IDC_MOVE_UP); }, {"Running", "Before", "After"}},
        {"moved down", [](open_page& p) { p.select(1), p.click(IDC_MOVE_DOWN); }, {"Before", "After", "Running"}},
        {"every field edited",
         [](open_page& p) {
             // Row 1 is Running, between Before and After. It has to be selected before the typing
             // and clicking that are meant for it.
             p.select(1);
             p.type(IDC_LABEL, "Edited");
             // Groups 2 and 3 start only after this edit, so a run that read its path from the
             // list again would launch them with the wrong command line.
             p.type(IDC_PATH, "");
             p.click(IDC_WAIT_PROCESS);
             p.click(IDC_MINIMIZE_WINDOW);
             p.step_threads(false);
             p.type(IDC_GROUPING_PATTERN, "%title%");
             p.type(IDC_FILTER, "album IS nothing");
         },
         {"Before", "Edited", "After"}},
        {"every service removed",
         [](open_page& p) {
             // Each removal moves the rows below up by one, so row 0 is the next service every
             // time and three turns empty the list.
             for (int i = 0; i < 3; ++i) p.select(0), p.click(IDC_REMOVE);
         },
         {}},
        {"replaced by new services",
         [](open_page& p) {
             for (int i = 0; i < 3; ++i) p.select(0), p.click(IDC_REMOVE);
             p.click(IDC_NEW);
             p.click(IDC_NEW);
         },
         {"New Service", "New Service"}},
    };
    set_held_library();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts logged by the case before would satisfy wait_for_starts at once and be counted
        // among this case's command lines.
        DeleteFileW(pfc::utf16_from_utf8(log_path()).c_str());
        // A signal left from the case before would let the new programs go before the edit.
        DeleteFileW(pfc::utf16_from_utf8(signal_path("hold")).c_str());
        cfg_service_properties_list.remove_all();
        cfg_service_properties_list.add_item(bystander("Before"));
        cfg_service_properties_list.add_item(running_service("Running"));
        cfg_service_properties_list.add_item(bystander("After"));
        open_page page;
        execute_menu_command(1, test_host::all_tracks());
        // Both workers now wait for their programs, so two of the four groups are started and two
        // are still to come. The edit therefore falls in the middle of the run.
        wait_for_starts(held);

        c.edit(page);
        EXPECT_EQ(page.rows(), c.rows_after);
        create_signal("hold");
        test_host::wait_idle();

        std::vector<std::string> started = start_command_lines(read_log());
        // Workers start programs in no fixed order, and expected_command_lines returns its lines
        // sorted.
        std::sort(started.begin(), started.end());
        EXPECT_EQ(started, expected_command_lines());
        EXPECT_EQ(label_messages(), expected_messages("Running"));
        EXPECT_EQ(reloaded_groups().size(), albums) << "the run reloads as its service said when it started";
    }
}

// While the first run's programs wait, the service is edited and run again: the second run
// uses what the page shows now, the first keeps what it started with.
TEST_F(edits_during_runs, a_second_run_of_the_same_service_meanwhile) {
    set_held_library();
    cfg_service_properties_list.remove_all();
    cfg_service_properties_list.add_item(running_service("First"));
    open_page page;
    execute_menu_command(0, test_host::all_tracks());
    wait_for_starts(held);

    // Serves only as the source of the text typed below and differs from the first service in
    // label and path alone. The tail in its path tells the command lines of the two runs apart.
    const service_properties second = running_service("Second", " again");
    page.select(0);
    page.type(IDC_LABEL, second.label.c_str());
    page.type(IDC_PATH, second.path.c_str());
    execute_menu_command(0, test_host::all_tracks());
    // the second run's first programs wait for the same signal: both runs hold two programs now
    wait_for_starts(2 * held);
    create_signal("hold");
    test_host::wait_idle();

    // Both runs finish before the popups are read, so their messages are compared as one multiset
    // of eight, four with each label.
    std::multiset<std::string> expected = expected_messages("First");
    expected.merge(expected_messages("Second", " again"));
    EXPECT_EQ(label_messages(), expected);
    EXPECT_EQ(reloaded_groups().size(), 2 * albums);
}

}  // namespace
