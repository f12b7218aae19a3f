#include "program_output_pipe.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "line_splitter.h"

namespace {

constexpr DWORD pipe_bytes = 64 << 10;
constexpr size_t longest_line = 64 << 10;  // a longer one comes in pieces

// A named pipe: only one of those reads with a wait that a stop can break, and its name is
// this process's own.
std::wstring unique_pipe_name() {
    static std::atomic<unsigned> made{0};
    return L"\\\\.\\pipe\\host.exe-" + std::to_wstring(GetCurrentProcessId()) + L"-programs-" +
           std::to_wstring(++made);
}

}  // namespace

program_output_pipe::program_output_pipe(std::function<void(std::string_view)> give)
    : m_give(std::move(give)),
      m_read_done(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      m_stop(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    const std::wstring name = unique_pipe_name();
    m_reading_end.reset(CreateNamedPipeW(
        name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 0, pipe_bytes, 0, nullptr));
    if (!m_reading_end || !m_read_done || !m_stop)
        throw std::runtime_error("cannot make the pipe for the programs' output");
    m_writing_end.reset(CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!m_writing_end) throw std::runtime_error("cannot open the pipe for the programs' output");
    m_reader = std::thread([this] { read(); });
}

program_output_pipe::~program_output_pipe() {
    // The programs keep their own ends; ours goes, so that the pipe ends once theirs have.
    m_writing_end.reset();
    SetEvent(m_stop.get());
    m_reader.join();
}

void program_output_pipe::read() {
    line_splitter lines(longest_line, m_give);
    std::vector<char> buffer(pipe_bytes);
    const HANDLE pipe = m_reading_end.get();
    // Reads and gives up to count bytes; answers how many came: none at the pipe's end, or at a
    // stop (when stop is given) that came before any did.
    auto read_some = [&](DWORD count, HANDLE stop) -> DWORD {
        OVERLAPPED reading{};
        reading.hEvent = m_read_done.get();
        DWORD got = 0;
        if (!ReadFile(pipe, buffer.data(), count, &got, &reading)) {
            if (GetLastError() != ERROR_IO_PENDING) return 0;
            const HANDLE waits[] = {m_read_done.get(), stop};
            if (WaitForMultipleObjects(stop ? 2 : 1, waits, FALSE, INFINITE) != WAIT_OBJECT_0) CancelIo(pipe);
            // The read writes into buffer until it has ended or been cancelled.
            if (!GetOverlappedResult(pipe, &reading, &got, TRUE)) return 0;
        }
        lines.add(std::string_view(buffer.data(), got));
        return got;
    };
    while (WaitForSingleObject(m_stop.get(), 0) == WAIT_TIMEOUT && read_some(pipe_bytes, m_stop.get()) > 0) {
    }
    // What the pipe holds at the stop is what the programs wrote before it: that much and no more,
    // however fast one that still runs writes.
    DWORD held = 0;
    if (PeekNamedPipe(pipe, nullptr, 0, nullptr, &held, nullptr)) {
        while (held > 0) {
            const DWORD got = read_some(std::min(held, pipe_bytes), nullptr);
            if (got == 0) break;
            held -= got;
        }
    }
    lines.finish();
}
