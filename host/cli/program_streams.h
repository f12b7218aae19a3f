#pragma once
// The standard streams of the programs that a run starts. A console program started without
// handles of its own shares host.exe's console and gets duplicates of host.exe's standard
// handles, on Windows as under Wine. host.exe's standard output is its event stream, which a
// script reads line by line, so while this lives the programs get host.exe's standard error
// for their output and the null device for their input: their text stays out of the events,
// and a program that reads its input sees its end at once instead of waiting on a terminal
// that several programs at a time would share.
#include "owned_handle.h"

class program_streams {
public:
    // Main thread, before the run's first program starts; host.exe's own writes go on through
    // the C run-time's streams, which keep the handles that they were opened with.
    program_streams();
    ~program_streams();
    program_streams(const program_streams&) = delete;
    program_streams& operator=(const program_streams&) = delete;

private:
    owned_handle m_null_device;
    HANDLE m_saved_input;
    HANDLE m_saved_output;
};
