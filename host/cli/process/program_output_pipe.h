#pragma once
// A pipe that the programs of a run write their output into and host.exe reads, so that what
// they write reaches host.exe's standard error as lines of host.exe's own (with --json, each a
// JSON object), never in the middle of one of the host's lines. A thread of its own reads it
// while the run goes on, so that a program that floods its output never waits on a full pipe.
#include <functional>
#include <string_view>
#include <thread>

#include "owned_handle.h"

class program_output_pipe {
public:
    // give gets each line (without its line end; a long one in pieces), on the pipe's thread.
    explicit program_output_pipe(std::function<void(std::string_view line)> give);
    // Gives what the programs wrote until now, the last line too when it has no line end, and
    // no more: a program that still runs, or one that left its output to a program that does,
    // is not waited for.
    ~program_output_pipe();
    program_output_pipe(const program_output_pipe&) = delete;
    program_output_pipe& operator=(const program_output_pipe&) = delete;

    // The end that the programs write to.
    HANDLE writing_end() const { return m_writing_end.get(); }

private:
    void read();

    std::function<void(std::string_view)> m_give;
    owned_handle m_reading_end;
    owned_handle m_writing_end;
    owned_handle m_read_done;  // the overlapped read's event
    owned_handle m_stop;
    std::thread m_reader;
};
