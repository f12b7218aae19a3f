#include "file_replacement.h"

#include <windows.h>

#include <algorithm>

#include "file_error.h"
#include "file_messages.h"
#include "in_use_retry.h"
#include "owned_handle.h"

namespace {

[[noreturn]] void fail(const std::wstring& path, DWORD error) { throw file_error(file_problem(path, error)); }

// Shares nothing: no other host removes it as a leftover while it is being written.
owned_handle create_temporary(const std::wstring& path) {
    owned_handle file;
    if (!retried_while_in_use([&] {
            file.reset(
                CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
            return static_cast<bool>(file);
        }))
        fail(path, GetLastError());
    return file;
}

void write_all(const owned_handle& file, const std::wstring& path, std::string_view bytes) {
    for (size_t done = 0; done < bytes.size();) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1 << 20));
        DWORD written = 0;
        if (!WriteFile(file.get(), bytes.data() + done, chunk, &written, nullptr) || written == 0)
            fail(path, GetLastError());
        done += written;
    }
    if (!FlushFileBuffers(file.get())) fail(path, GetLastError());
}

}  // namespace

std::wstring temporary_of(const std::wstring& path) { return path + L".new"; }

bool write_whole_file(const std::wstring& path, std::string_view bytes, existing_file existing) {
    const std::wstring temporary = temporary_of(path);
    try {
        write_all(create_temporary(temporary), temporary, bytes);
        const DWORD flags =
            MOVEFILE_WRITE_THROUGH | (existing == existing_file::replace ? MOVEFILE_REPLACE_EXISTING : 0);
        // Where renaming over a file that a reader holds open is refused (Windows without POSIX
        // renames, and Wine, answer access denied), the reader lets go within moments.
        if (!retried_while_in_use([&] { return MoveFileExW(temporary.c_str(), path.c_str(), flags) != FALSE; },
                                  {ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION, ERROR_ACCESS_DENIED})) {
            const DWORD error = GetLastError();
            if (existing == existing_file::keep && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)) {
                DeleteFileW(temporary.c_str());
                return false;
            }
            fail(path, error);
        }
        return true;
    } catch (...) {
        DeleteFileW(temporary.c_str());
        throw;
    }
}
