#pragma once
// host.exe's standard output and standard error, as the process was given them at its start,
// with every write checked. The first write that fails is kept with why, and nothing more is
// tried on that stream: what a reader got ends where the failure came, with no later line
// after a gap.
#include <windows.h>

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

class standard_stream {
public:
    static standard_stream& output();
    static standard_stream& error();

    // Writes all of bytes; false when this write or an earlier one failed. Any thread.
    bool write(std::string_view bytes);
    // The same without the stream's lock, for the crash filter: the thread that crashed may hold it.
    void write_unchecked(std::string_view bytes) const;
    // Why the first write that failed failed, in a few words ("the disk is full").
    std::optional<std::string> failure() const;

    standard_stream(const standard_stream&) = delete;
    standard_stream& operator=(const standard_stream&) = delete;

private:
    standard_stream(int descriptor, const char* name);

    const HANDLE m_handle;  // the C run-time's, which the programs' streams never replace
    const char* const m_name;
    mutable std::mutex m_lock;
    std::optional<std::string> m_failure;
};
