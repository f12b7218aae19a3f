#pragma once
// A run whose first programs wait for a signal, so that a test can act while they run, and
// what such a run must show when it is over: every group's program once, with the command line
// and label it started with, and a reload of every group.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "lifetime_check.h"
#include "sdk/contextmenu.h"

class run_under_edit : public reliability_fixture {
protected:
    static constexpr size_t albums = 4;
    static constexpr size_t held = 2;  // the first albums' programs wait for the signal

    // Every album's program exits with 1, so that each group leaves a message with the label.
    // What a held album's program is given before its group index.
    std::string hold_arguments() const { return "--wait-file \"" + signal_path("hold") + "\" --exit 1"; }
    void set_held_library() const;
    // Its command line: group_command over the test's log, then the tail.
    service_properties running_service(const std::string& label, const std::string& tail = "") const;

    // The command of the service at index in the context menu, executed as the host does.
    static void execute_menu_command(size_t index, metadb_handle_list_cref tracks);

    // The messages of the popups since the last call, each "LABEL|COMMAND LINE".
    static std::multiset<std::string> label_messages();
    // What the run over the held library must have shown, for the label and tail it had.
    std::multiset<std::string> expected_messages(const std::string& label, const std::string& tail = "") const;
    std::vector<std::string> expected_command_lines(const std::string& tail = "") const;
};
