#pragma once
// Owns one Windows kernel handle (process, thread) and closes it exactly once.
#include <windows.h>

#include <utility>
#ifdef VELMARIN_TEST_SEAMS
#include <atomic>
#endif

class unique_handle {
public:
    unique_handle() noexcept = default;
    explicit unique_handle(HANDLE handle) noexcept { reset(handle); }
    unique_handle(unique_handle&& other) noexcept : m_handle(std::exchange(other.m_handle, nullptr)) {}
    unique_handle& operator=(unique_handle&& other) noexcept {
        if (this != &other) {
            reset();
            m_handle = std::exchange(other.m_handle, nullptr);
        }
        return *this;
    }
    unique_handle(const unique_handle&) = delete;
    unique_handle& operator=(const unique_handle&) = delete;
    ~unique_handle() { reset(); }

    void reset(HANDLE handle = nullptr) noexcept {
        if (m_handle) {
            CloseHandle(m_handle);
            count(-1);
        }
        m_handle = handle;
        if (m_handle) count(+1);
    }
    HANDLE get() const noexcept { return m_handle; }
    explicit operator bool() const noexcept { return m_handle != nullptr; }

#ifdef VELMARIN_TEST_SEAMS
    // Handles held by all wrappers, for the tests' leak checks: they run under Wine, whose
    // GetProcessHandleCount always answers 0. Only in the tests' build of the component.
    static int open_count() noexcept { return s_open.load(); }
#endif

private:
#ifdef VELMARIN_TEST_SEAMS
    static void count(int change) noexcept { s_open += change; }
    static inline std::atomic<int> s_open{0};
#else
    static void count(int) noexcept {}
#endif
    HANDLE m_handle = nullptr;
};
