/*
 * Reads and writes configuration files as raw bytes and exchanges such bytes with the component's
 * client. Reading tells a missing file, answered with nullopt, from other failures, which throw
 * config_file_error. Writing goes through a temporary file that is written, flushed, closed and
 * then renamed, in that order. give_config and take_config wrap a byte vector in the stream
 * objects that the client works with.
 */
#include "component_config_file.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "file_messages.h"
#include "owned_handle.h"
#include "pfc/string_convert.h"

namespace {

owned_handle open_file(const std::wstring& path, DWORD access, DWORD disposition) {
    return owned_handle(
        CreateFileW(path.c_str(), access, FILE_SHARE_READ, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
}

[[noreturn]] void fail(const char* what, const std::wstring& path) {
    // Fetched first, since file_problem queries the file's attributes, which can overwrite the
    // thread's last error.
    const DWORD code = GetLastError();
    throw config_file_error(std::string(what) + ": " + file_problem(path, code));
}

}  // namespace

std::optional<std::vector<unsigned char>> read_config_file(const std::wstring& path) {
    owned_handle file = open_file(path, GENERIC_READ, OPEN_EXISTING);
    if (!file) {
        const DWORD code = GetLastError();
        if ((code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) && !is_folder(path)) return std::nullopt;
        fail("cannot read the configuration", path);
    }
    std::vector<unsigned char> bytes;
    unsigned char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.get(), buffer, sizeof(buffer), &got, nullptr)) fail("cannot read the configuration", path);
        // A successful read of zero bytes is the end of the file; an empty file thus gives an
        // empty vector, not nullopt.
        if (got == 0) return bytes;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
}

bool write_config_file(const std::wstring& path, const std::vector<unsigned char>& bytes, existing_file existing,
                       const char* what) {
    const std::wstring temporary = path + L".new";
    try {
        owned_handle file = open_file(temporary, GENERIC_WRITE, CREATE_ALWAYS);
        if (!file) fail(what, temporary);
        for (size_t done = 0; done < bytes.size();) {
            // At most 1 MiB a call: 2.5 MiB take three writes, or more when WriteFile takes less
            // than offered.
            const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1 << 20));
            DWORD written = 0;
            if (!WriteFile(file.get(), bytes.data() + done, chunk, &written, nullptr) || written == 0)
                fail(what, temporary);
            done += written;
        }
        if (!FlushFileBuffers(file.get())) fail(what, temporary);
        // The handle was opened without FILE_SHARE_DELETE, so the rename would fail while it is
        // still open.
        file.reset();
        const DWORD flags =
            MOVEFILE_WRITE_THROUGH | (existing == existing_file::replace ? MOVEFILE_REPLACE_EXISTING : 0);
        if (!MoveFileExW(temporary.c_str(), path.c_str(), flags)) {
            const DWORD code = GetLastError();
            // keep leaves out MOVEFILE_REPLACE_EXISTING, so a name already taken arrives here as
            // an error code and is answered with false, not an exception.
            if (existing == existing_file::keep && (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS)) {
                DeleteFileW(temporary.c_str());
                return false;
            }
            fail(what, path);
        }
        return true;
    } catch (...) {
        DeleteFileW(temporary.c_str());
        throw;
    }
}

void give_config(foobar2000_client& client, const std::vector<unsigned char>& bytes) {
    stream_reader_memblock_ref reader(bytes.data(), bytes.size());
    abort_callback_dummy abort;
    client.set_config(&reader, abort);
}

std::vector<unsigned char> take_config(foobar2000_client& client) {
    stream_writer_buffer_simple writer;
    abort_callback_dummy abort;
    client.get_config(&writer, abort);
    // The explicit move avoids a copy, as a member of a local object is not moved implicitly on
    // return.
    return std::move(writer.m_buffer);
}
