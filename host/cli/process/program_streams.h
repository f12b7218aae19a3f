#pragma once
// The standard streams of the programs that a run starts. A console program started without
// handles of its own shares host.exe's console and gets duplicates of host.exe's standard
// handles, on Windows as under Wine. host.exe's standard output is its event stream, which a
// script reads line by line, so while this lives the programs get the null device for their
// input, and for their output host.exe's standard error, or with --json a pipe that host.exe
// reads and gives on to its standard error as lines of its own ({"type":"program",...}): their
// text stays out of the events, no host line is written in the middle of a program's, and a
// program that reads its input sees its end at once instead of waiting on a terminal that
// several programs at a time would share.
#include <memory>

#include "owned_handle.h"
#include "program_output_pipe.h"

class event_output;

class program_streams {
public:
    // Main thread, before the run's first program starts; host.exe's own writes go on through
    // the C run-time's handles, which these never replace.
    explicit program_streams(event_output& output);
    // With --json, after what the programs wrote until now has been given on.
    ~program_streams();
    program_streams(const program_streams&) = delete;
    program_streams& operator=(const program_streams&) = delete;

private:
    std::unique_ptr<program_output_pipe> m_pipe;  // with --json only
    owned_handle m_null_device;
    HANDLE m_saved_input;
    HANDLE m_saved_output;
    HANDLE m_saved_error;
};
