#pragma once
// Owns one Windows kernel handle (process, thread) and closes it exactly once.
#include <windows.h>

#include <atomic>
#include <utility>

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
            --s_open;
        }
        m_handle = handle;
        if (m_handle) ++s_open;
    }
    HANDLE get() const noexcept { return m_handle; }
    explicit operator bool() const noexcept { return m_handle != nullptr; }

    // Handles held by all wrappers, for the tests' leak checks: they run under Wine, whose
    // GetProcessHandleCount always answers 0. One atomic count beside each process launch costs
    // nothing that shows.
    static int open_count() noexcept { return s_open.load(); }

private:
    HANDLE m_handle = nullptr;
    static inline std::atomic<int> s_open{0};
};
