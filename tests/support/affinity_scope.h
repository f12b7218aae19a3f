#pragma once
// Restricts the process (and the programs it starts) to some processors for one scope.
#include <windows.h>

class affinity_scope {
public:
    explicit affinity_scope(DWORD_PTR mask) {
        DWORD_PTR system = 0;
        GetProcessAffinityMask(GetCurrentProcess(), &m_saved, &system);
        m_applied = mask != 0 && SetProcessAffinityMask(GetCurrentProcess(), mask);
    }
    ~affinity_scope() { SetProcessAffinityMask(GetCurrentProcess(), m_saved); }
    affinity_scope(const affinity_scope&) = delete;
    affinity_scope& operator=(const affinity_scope&) = delete;
    bool applied() const { return m_applied; }

private:
    DWORD_PTR m_saved = 0;
    bool m_applied = false;
};
