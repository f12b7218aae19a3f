#pragma once
// One writer at a time on a profile folder: a host.exe that may change the configuration locks
// the file config.lock in it. The lock is a byte-range lock on an open handle, never the file's
// presence, so the system lets go of it when the process ends, however it ends: a killed host
// leaves nothing stale behind.
#include <string>

#include "owned_handle.h"

class profile_lock {
public:
    enum class outcome {
        held,        // by this process, now or from before
        in_use,      // by another process
        unavailable  // the lock file cannot be opened (a read-only folder, ...); problem() says why
    };

    explicit profile_lock(std::wstring folder);

    // Locks the profile unless this process holds it already; never waits.
    outcome take();
    bool held() const { return static_cast<bool>(m_file); }
    // The last take()'s answer in words, when it was not held.
    std::string problem() const;

    ~profile_lock();
    profile_lock(const profile_lock&) = delete;
    profile_lock& operator=(const profile_lock&) = delete;

private:
    std::wstring m_folder;
    std::wstring m_path;
    owned_handle m_file;
    outcome m_last = outcome::unavailable;
    unsigned long m_error = 0;  // why the lock file could not be opened or locked
};
