/*
 * Writes bytes straight to the Windows handles behind descriptors 1 and 2, through one shared
 * object for each. write holds the stream's lock until all its bytes are gone, so lines of several
 * threads do not mix. The first failure is stored as words in m_failure, which write checks before
 * anything else and failure hands out.
 */
#include "standard_stream.h"

#include <io.h>

#include <algorithm>

#include "file_messages.h"

namespace {

std::string stream_problem(DWORD error, const char* stream) {
    switch (error) {
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return "the disk is full";
        case ERROR_BROKEN_PIPE:
        case ERROR_NO_DATA:
        case ERROR_PIPE_NOT_CONNECTED:  // what Wine answers for a pipe that its reader closed
            return "the program reading it has closed it";
        case ERROR_INVALID_HANDLE:
            return std::string(stream) + " is closed";
        default:
            return system_words(error);
    }
}

}  // namespace

// The handle is looked up once, at the first call of output or error, so that call must come
// before anything redirects the descriptor.
standard_stream::standard_stream(int descriptor, const char* name)
    : m_handle(reinterpret_cast<HANDLE>(_get_osfhandle(descriptor))), m_name(name) {}

standard_stream& standard_stream::output() {
    static standard_stream stream(1, "standard output");
    return stream;
}

standard_stream& standard_stream::error() {
    static standard_stream stream(2, "standard error");
    return stream;
}

bool standard_stream::write(std::string_view bytes) {
    std::lock_guard guard(m_lock);
    if (m_failure) return false;
    // Checked before the loop, so even an empty write fails on a stream without a handle.
    if (m_handle == INVALID_HANDLE_VALUE || m_handle == nullptr) {
        m_failure = stream_problem(ERROR_INVALID_HANDLE, m_name);
        return false;
    }
    while (!bytes.empty()) {
        DWORD written = 0;
        // WriteFile counts in 32 bits, so larger texts go in pieces of at most 1 GiB.
        const DWORD asked = DWORD(std::min<size_t>(bytes.size(), 1u << 30));
        const BOOL ok = WriteFile(m_handle, bytes.data(), asked, &written, nullptr);
        if (!ok || written == 0) {
            // One that succeeds and takes nothing would be tried for ever.
            m_failure = stream_problem(ok ? ERROR_WRITE_FAULT : GetLastError(), m_name);
            return false;
        }
        // A write may take only part of the bytes; the next round goes on with the rest.
        bytes.remove_prefix(written);
    }
    return true;
}

// Tries once and ignores the result: m_failure is neither read nor set, as that needs the lock.
void standard_stream::write_unchecked(std::string_view bytes) const {
    DWORD written = 0;
    if (m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr)
        WriteFile(m_handle, bytes.data(), DWORD(bytes.size()), &written, nullptr);
}

std::optional<std::string> standard_stream::failure() const {
    std::lock_guard guard(m_lock);
    return m_failure;
}
