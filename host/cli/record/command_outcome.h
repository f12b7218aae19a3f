#pragma once
// How a command ends: its exit status and the line that it says last, both from its record and
// from nowhere else. docs/host-command-line.md gives each status.
#include <optional>
#include <string>

#include "command_record.h"

enum class exit_status : int {
    ran = 0,
    host_failed = 1,
    usage = 2,
    component_reported = 3,
    interrupted = 130,  // as a shell reports a program that Ctrl+C ended
};

struct command_outcome {
    exit_status status;
    std::optional<std::string> last_words;  // for standard error, one line without its "host: "
};

// The first that applies: a refusal (2), a failure (1), an interrupt (130), a report of the
// component (3), else 0.
command_outcome outcome_of(const command_record& record);
