/*
 * Ties a CRITICAL_SECTION to the lifetime of its owner and pairs entering with leaving through a
 * scope object, even when an exception ends the scope. A thread that holds the section may enter
 * it again, but has to leave it as often.
 */
#pragma once
// A Windows critical section that lives as long as its owner, and the scope that holds it.
#include <windows.h>

class critical_section {
public:
    critical_section() noexcept { InitializeCriticalSection(&m_section); }
    ~critical_section() { DeleteCriticalSection(&m_section); }
    // Windows does not allow an initialised CRITICAL_SECTION to be copied or moved.
    critical_section(const critical_section&) = delete;
    critical_section& operator=(const critical_section&) = delete;

    void enter() noexcept { EnterCriticalSection(&m_section); }
    void leave() noexcept { LeaveCriticalSection(&m_section); }

private:
    CRITICAL_SECTION m_section;
};

class critical_section_scope {
public:
    explicit critical_section_scope(critical_section& section) noexcept : m_section(section) { m_section.enter(); }
    ~critical_section_scope() { m_section.leave(); }
    critical_section_scope(const critical_section_scope&) = delete;
    critical_section_scope& operator=(const critical_section_scope&) = delete;

private:
    // Only a reference, so the section has to outlive the scope.
    critical_section& m_section;
};
