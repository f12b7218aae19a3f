#pragma once
// The component's real preferences page, opened in the host's preferences window over a
// chosen service list and worked through the messages of a user's typing and clicking.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "config/cfg_service_list.h"
#include "control_driver.h"
#include "preferences_window.h"
#include "sdk/preferences_page.h"
#include "ui/resource.h"

// Every field of a record in one line, so that a difference shows which field moved.
std::string describe(const service_properties& record);
std::vector<std::string> describe_all();

service_properties make_service(const char* label);
// Services labelled "A", "B", "C"... with distinct values in every field.
std::vector<service_properties> lettered_services(size_t count);

service_ptr_t<preferences_page> registered_page();

class page_test : public testing::Test {
protected:
    void TearDown() override;

    // Replaces the service list, then opens the page over it.
    void open(const std::vector<service_properties>& records);
    void close() { m_window.reset(); }

    HWND page() const { return m_window->page(); }
    HWND control(int id) const { return GetDlgItem(page(), id); }

    // What a user does.
    bool click(int id) { return control_driver::click(control(id)); }
    void type(int id, const std::string& text) { control_driver::set_text(control(id), text); }
    void select(int row) { control_driver::select_row(control(IDC_SERVICE_LIST), row); }
    void step_threads(bool up) { control_driver::step(control(IDC_THREAD_COUNT_SPIN), up); }
    // A click that reaches the page even where the button is disabled.
    void command(int id) { notify(id, BN_CLICKED); }
    // A control's notification as the page receives it in WM_COMMAND.
    void notify(int id, int code) {
        SendMessageW(page(), WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control(id)));
    }
    // Types into every edit, clicks every check box, both arrows, "...", Move up, Move down and
    // Remove, each click reaching the page even where the control is disabled; "..." finds a file
    // ready. Whether the page opened the file dialog.
    bool work_every_control_but_new();
    // Changes an edit's text without the page hearing of it.
    void set_text_unnoticed(int id, const std::string& text);
    // Does `action` while the page hears nothing of the list's selection changes, as under a list
    // view that does not report them.
    void with_selection_changes_unheard(const std::function<void()>& action);

    // What a user sees.
    std::vector<std::string> rows() const { return control_driver::row_texts(control(IDC_SERVICE_LIST)); }
    int selected_row() const { return control_driver::selected_row(control(IDC_SERVICE_LIST)); }
    std::string text(int id) const { return control_driver::text(control(id)); }
    bool checked(int id) const { return control_driver::is_checked(control(id)); }
    bool enabled(int id) const { return control_driver::is_enabled(control(id)); }

    // Label, path, thread count, pattern and filter as the fields show them, in one line.
    std::string shown_fields() const;
    // Minimize window, Wait process and Reload info when finished: x for ticked, - for not.
    std::string shown_boxes() const;
    // Remove, Move up, Move down: "RUD" with a - for each one that is disabled.
    std::string enabled_buttons() const;

    service_properties& record(size_t i) { return cfg_service_properties_list.get_item_ref(i); }

private:
    std::optional<preferences_window> m_window;
};
