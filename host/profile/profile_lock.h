#pragma once
// One writer at a time on a profile folder: a host.exe that may change the configuration locks
// the file config.lock in it. The lock is a byte-range lock on an open handle, never the file's
// presence, so the system lets go of it when the process ends, however it ends: a killed host
// leaves nothing stale behind. While a host has the file open, no program that keeps to
// Windows' sharing rules can delete or replace it; one that does not (a Linux rm under Wine)
// leaves the holder locking a file that nobody else sees, which the holder finds out before it
// writes (confirm).
//
// Two bytes of the file are locked. The first is the writer's: a prefs holds it from its start
// to its end, and a command that only reads holds it while it puts a file right (a missing,
// older or damaged config.bin, a temporary that a killed host left). Such a repair takes the
// second byte before the first and lets go of it after, so that a writer who finds the first
// byte held can tell a repair, which ends within moments and is waited for, from another
// writer, which is refused at once.
#include <functional>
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

    // The writer's lock, held until this object ends. Waits while another host.exe repairs a file
    // of the profile (calling waiting once as it begins to), never for another writer.
    outcome take(const std::function<void()>& waiting = {});
    bool held() const { return m_writer; }
    // The writer's lock made sure of before a write: held while config.lock is still the file
    // that this host locked. Where that file was deleted or replaced, the lock of the file there
    // now is taken as take() takes it, and replaced() tells so from then on.
    outcome confirm();
    bool replaced() const { return m_replaced; }
    // The last answer in words, when it was not held.
    std::string problem() const;

    // The lock for one repair, held while this object lives; answers as confirm() does where
    // this process holds the writer's lock. Waits a while at most for another repair.
    class repair {
    public:
        explicit repair(profile_lock& lock);
        ~repair();
        repair(const repair&) = delete;
        repair& operator=(const repair&) = delete;
        outcome result() const { return m_result; }

    private:
        profile_lock& m_lock;
        outcome m_result = outcome::unavailable;
        bool m_locked = false;  // both bytes, by this object
    };

    ~profile_lock();
    profile_lock(const profile_lock&) = delete;
    profile_lock& operator=(const profile_lock&) = delete;

private:
    bool open();
    bool still_named() const;
    bool lock_byte(unsigned offset);
    void unlock_byte(unsigned offset);
    outcome refused(outcome why);

    std::wstring m_folder;
    std::wstring m_path;
    owned_handle m_file;
    bool m_writer = false;
    bool m_replaced = false;
    outcome m_last = outcome::unavailable;
    unsigned long m_error = 0;  // why the lock file could not be opened or locked
};
