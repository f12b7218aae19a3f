/*
 * Turns the log of a run's programs and the text of its popup into values that a test can compare.
 * record_of folds the log entries into counts per group, which each_started_once judges;
 * shown_messages takes the waiting events and hands the first to messages_in, which cuts it up
 * from front to back. Text that does not fit is reported as a test failure in here, and the caller
 * still gets what was read up to that point.
 */
#include "run_record.h"

#include <algorithm>

// "probe.exe --exit 3 12" gives 12. Without a space, npos + 1 wraps to 0 and the whole line is
// parsed; a last word that does not begin with a number makes stoul throw.
size_t group_index_of(const std::string& command_line) {
    return std::stoul(command_line.substr(command_line.find_last_of(' ') + 1));
}

run_record record_of(const std::vector<probe_entry>& log) {
    run_record record;
    for (const probe_entry& entry : log) {
        if (entry.kind == "end") {
            ++record.ends;
            continue;
        }
        const size_t index = group_index_of(entry.command_line);
        ++record.starts[index];
        // A second start of the same group overwrites the line; only the count in starts shows it.
        record.command_lines[index] = entry.command_line;
    }
    return record;
}

bool each_started_once(const run_record& record) {
    // True for an empty record too, and a group that never started has no entry, so callers must
    // also check the size of starts.
    return std::all_of(record.starts.begin(), record.starts.end(), [](const auto& s) { return s.second == 1; });
}

popup_messages messages_in(const std::string& popup, const std::string& label) {
    popup_messages found;
    const std::string prefix = popup_event("");
    EXPECT_EQ(popup.rfind(prefix, 0), 0u);
    const std::string text = popup.substr(prefix.size());
    const std::string error_code = label + " returned error code.\\nCommandline: ";
    const std::string failed_launch = "Failed to execute service!\\nCommandline: ";
    const std::string not_run = " groups were not run.\\n";
    for (size_t at = 0; at < text.size();) {
        const bool is_error_code = text.compare(at, error_code.size(), error_code) == 0;
        const bool is_failed_launch = text.compare(at, failed_launch.size(), failed_launch) == 0;
        if (!is_error_code && !is_failed_launch) {
            const size_t end = text.find(not_run, at);
            if (end != std::string::npos && end + not_run.size() == text.size() && found.not_run_line.empty()) {
                found.not_run_line = text.substr(at, text.size() - at - 2) + "\n";  // the line end unescaped
                break;
            }
            ADD_FAILURE() << "not a whole message at " << at << ": " << text.substr(at, 200);
            break;
        }
        const size_t head = is_error_code ? error_code.size() : failed_launch.size();
        const size_t end = text.find("\\n", at + head);
        if (end == std::string::npos) {
            ADD_FAILURE() << "a message cut short at " << at << ": " << text.substr(at, 200);
            break;
        }
        (is_error_code ? found.error_codes : found.failed_launches).insert(text.substr(at + head, end - at - head));
        // Line ends in the event are two characters, a backslash and an n, hence the step of 2.
        at = end + 2;
    }
    return found;
}

popup_messages shown_messages(const std::string& label) {
    const std::vector<std::string> events = take_messages();
    if (events.empty()) return {};
    EXPECT_EQ(events.size(), 1u) << "one popup per run";
    return messages_in(events.front(), label);
}
