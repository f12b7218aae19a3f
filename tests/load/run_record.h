#pragma once
// What the load tests read back from a run: which groups' programs started and ended (from
// probe.exe's log), and the run's one popup cut into whole messages.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "run_fixture.h"

// The group index is the last word of every command line the load services start.
size_t group_index_of(const std::string& command_line);

struct run_record {
    std::map<size_t, int> starts;  // group index -> how often its program started
    size_t ends = 0;
    std::map<size_t, std::string> command_lines;
};
run_record record_of(const std::vector<probe_entry>& log);
bool each_started_once(const run_record& record);

// A popup's text cut into the messages of programs that returned an error code (their command
// lines), of launches that failed (the same, in failed_launches when given), and a last line
// saying how many groups were not run (in not_run_line, as the component wrote it). Anything that is not one of those,
// whole, is a test failure.
struct popup_messages {
    std::multiset<std::string> error_codes;
    std::multiset<std::string> failed_launches;
    std::string not_run_line;
};
popup_messages messages_in(const std::string& popup_event_line, const std::string& label);
// The messages of the run's one popup, or none.
popup_messages shown_messages(const std::string& label);
