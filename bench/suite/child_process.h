#pragma once
// A program of the build started as a process of its own, its output thrown away, timed from
// its creation to its end, with the peak of its memory as the system reports it.
#include <cstdint>
#include <string>

struct finished_process {
    double seconds = 0;
    uint32_t exit_code = 0;
    uint64_t peak_private_bytes = 0;  // committed memory at its highest; 0 when not known
    uint64_t peak_working_set = 0;
};

// command_line names the program first; it waits for the end.
finished_process run_child_process(const std::wstring& command_line);
