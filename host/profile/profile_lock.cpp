#include "profile_lock.h"

#include <windows.h>

#include "file_messages.h"
#include "pfc/string_convert.h"

namespace {

// Anyone may read, replace or delete the lock file: only the byte-range lock counts, so a
// virus scanner or a backup that opens the file cannot pass for another host.
constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

owned_handle open_lock_file(const std::wstring& path, DWORD access, DWORD disposition) {
    return owned_handle(
        CreateFileW(path.c_str(), access, share_all, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
}

}  // namespace

profile_lock::profile_lock(std::wstring folder)
    : m_folder(std::move(folder)), m_path(join_user_path(m_folder, L"config.lock")) {}

profile_lock::~profile_lock() {
    // Closing the handle would release the lock too, but Windows does not say how soon.
    OVERLAPPED at{};  // the lock's first byte: offset 0
    if (m_file) UnlockFileEx(m_file.get(), 0, 1, 0, &at);
}

profile_lock::outcome profile_lock::take() {
    if (m_file) return m_last = outcome::held;
    owned_handle file = open_lock_file(m_path, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
    if (!file) {
        m_error = GetLastError();
        // A lock file that is there but cannot be written (read-only) still takes a lock
        // through a handle that only reads.
        file = open_lock_file(m_path, GENERIC_READ, OPEN_EXISTING);
        if (!file) return m_last = outcome::unavailable;
    }
    OVERLAPPED at{};
    if (!LockFileEx(file.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        m_error = GetLastError();
        return m_last = m_error == ERROR_LOCK_VIOLATION ? outcome::in_use : outcome::unavailable;
    }
    m_file = std::move(file);
    return m_last = outcome::held;
}

std::string profile_lock::problem() const {
    if (m_last == outcome::in_use)
        return "the profile " + pfc::utf8_from_utf16(m_folder) +
               " is held by another host.exe that may change its configuration; try again when that one has ended";
    return "cannot lock the profile: " + file_problem(m_path, m_error);
}
