#include "profile_lock.h"

#include <windows.h>

#include "file_messages.h"
#include "in_use_retry.h"
#include "pfc/string_convert.h"

namespace {

// Anyone may read or write the lock file beside a host: only the byte-range lock counts, so a
// virus scanner or a backup that opens the file cannot pass for another host. Nobody may delete
// or replace it while a host has it open: another host would then lock a file of its own.
constexpr DWORD share_all_but_deletion = FILE_SHARE_READ | FILE_SHARE_WRITE;

constexpr unsigned writer_byte = 0;
constexpr unsigned repair_byte = 1;

// What a repair does under the lock may wait for files that other programs hold, each wait up
// to in_use_retry_milliseconds: the opens of config.bin and config.component that read them
// again, and for each of the three files it may write (a kept copy, config.bin and
// config.component) the open of its temporary and the rename over it. The rest of the time is
// for the work itself. An earlier copy of the same size, which it reads to keep the same bytes
// once, may add one wait more.
constexpr ULONGLONG repair_waits = 2 + 3 * 2;
constexpr ULONGLONG repair_wait_milliseconds = repair_waits * in_use_retry_milliseconds + 4000;

owned_handle open_lock_file(const std::wstring& path, DWORD access, DWORD disposition) {
    return owned_handle(CreateFileW(path.c_str(), access, share_all_but_deletion, nullptr, disposition,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool same_file(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
           a.nFileIndexLow == b.nFileIndexLow;
}

}  // namespace

profile_lock::profile_lock(std::wstring folder)
    : m_folder(std::move(folder)), m_path(join_user_path(m_folder, L"config.lock")) {}

profile_lock::~profile_lock() {
    // Closing the handle would release the lock too, but Windows does not say how soon.
    if (m_writer) unlock_byte(writer_byte);
}

bool profile_lock::open() {
    if (m_file) return true;
    m_file = open_lock_file(m_path, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
    if (m_file) return true;
    m_error = GetLastError();
    // A lock file that is there but cannot be written (read-only) still takes a lock through a
    // handle that only reads.
    m_file = open_lock_file(m_path, GENERIC_READ, OPEN_EXISTING);
    return static_cast<bool>(m_file);
}

// Whether the file named config.lock now is the one that this host has open.
bool profile_lock::still_named() const {
    // Asking for no access meets no program's sharing.
    const owned_handle named(CreateFileW(m_path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!named) return false;
    BY_HANDLE_FILE_INFORMATION held{}, now{};
    if (!GetFileInformationByHandle(m_file.get(), &held) || !GetFileInformationByHandle(named.get(), &now))
        return true;  // nothing to tell them apart by: this host keeps what it holds
    return same_file(held, now);
}

bool profile_lock::lock_byte(unsigned offset) {
    OVERLAPPED at{};
    at.Offset = offset;
    if (LockFileEx(m_file.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) return true;
    m_error = GetLastError();
    return false;
}

void profile_lock::unlock_byte(unsigned offset) {
    OVERLAPPED at{};
    at.Offset = offset;
    UnlockFileEx(m_file.get(), 0, 1, 0, &at);
}

profile_lock::outcome profile_lock::refused(outcome why) {
    if (why == outcome::in_use && m_error != ERROR_LOCK_VIOLATION) why = outcome::unavailable;
    return m_last = why;
}

profile_lock::outcome profile_lock::take(const std::function<void()>& waiting) {
    if (m_writer) return m_last = outcome::held;
    if (!open()) return m_last = outcome::unavailable;
    const ULONGLONG give_up = GetTickCount64() + repair_wait_milliseconds;
    for (bool said = false;; said = true) {
        if (lock_byte(writer_byte)) break;
        if (m_error != ERROR_LOCK_VIOLATION) return refused(outcome::unavailable);
        if (lock_byte(repair_byte)) {
            // No repair under way, and none can start now: whoever holds the writer's byte still
            // is a writer. A repair may have ended since the first try, though.
            const bool taken = lock_byte(writer_byte);
            unlock_byte(repair_byte);
            if (!taken) return refused(outcome::in_use);
            break;
        }
        if (m_error != ERROR_LOCK_VIOLATION) return refused(outcome::unavailable);
        if (GetTickCount64() >= give_up) return refused(outcome::in_use);
        if (!said && waiting) waiting();
        Sleep(10);
    }
    m_writer = true;
    return m_last = outcome::held;
}

profile_lock::outcome profile_lock::confirm() {
    if (!m_writer || still_named()) return take();
    m_replaced = true;
    unlock_byte(writer_byte);
    m_file.reset();
    m_writer = false;
    return take();
}

profile_lock::repair::repair(profile_lock& lock) : m_lock(lock) {
    if (lock.m_writer) {
        m_result = lock.confirm();
        return;
    }
    if (!lock.open()) {
        m_result = lock.m_last = outcome::unavailable;
        return;
    }
    const ULONGLONG give_up = GetTickCount64() + repair_wait_milliseconds;
    // The repair's byte is held by another repair, or for a moment by a writer that looks.
    while (!lock.lock_byte(repair_byte)) {
        if (lock.m_error != ERROR_LOCK_VIOLATION || GetTickCount64() >= give_up) {
            m_result = lock.refused(outcome::in_use);
            return;
        }
        Sleep(10);
    }
    if (!lock.lock_byte(writer_byte)) {
        lock.unlock_byte(repair_byte);
        m_result = lock.refused(outcome::in_use);
        return;
    }
    m_locked = true;
    m_result = lock.m_last = outcome::held;
}

profile_lock::repair::~repair() {
    if (!m_locked) return;
    m_lock.unlock_byte(writer_byte);
    m_lock.unlock_byte(repair_byte);
}

std::string profile_lock::problem() const {
    if (m_last == outcome::in_use)
        return "the profile " + pfc::utf8_from_utf16(m_folder) + " is held by another host.exe that may change its " +
               (m_replaced ? "configuration (config.lock was deleted or replaced while this one held the profile, "
                             "which let that one in)"
                           : "configuration") +
               "; try again when that one has ended";
    return "cannot lock the profile: " + file_problem(m_path, m_error);
}
