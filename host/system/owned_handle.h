#pragma once
// Owns one Windows kernel handle of the host (a file, a process, a thread) and closes it exactly
// once. The component has a wrapper of its own: the two binaries share no code of this kind.
// CreateFileW's INVALID_HANDLE_VALUE and a null handle both mean that none is held.
#include <windows.h>

#include <utility>

class owned_handle {
public:
    owned_handle() noexcept = default;
    explicit owned_handle(HANDLE handle) noexcept : m_handle(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    owned_handle(owned_handle&& other) noexcept : m_handle(std::exchange(other.m_handle, nullptr)) {}
    owned_handle& operator=(owned_handle&& other) noexcept {
        if (this != &other) reset(std::exchange(other.m_handle, nullptr));
        return *this;
    }
    owned_handle(const owned_handle&) = delete;
    owned_handle& operator=(const owned_handle&) = delete;
    ~owned_handle() { reset(); }

    void reset(HANDLE handle = nullptr) noexcept {
        if (m_handle) CloseHandle(m_handle);
        m_handle = handle == INVALID_HANDLE_VALUE ? nullptr : handle;
    }
    HANDLE get() const noexcept { return m_handle; }
    explicit operator bool() const noexcept { return m_handle != nullptr; }

private:
    HANDLE m_handle = nullptr;
};
