#pragma once
// A heap for what a load keeps only while it reads, given back whole when the load ends. Blocks
// freed on the process heap stay committed: a million tracks' line numbers and key hashes,
// grown part by part, would stay behind as some 15 MB that nothing uses again.
#include <windows.h>

#include <cstddef>
#include <new>
#include <vector>

class scratch_heap {
public:
    scratch_heap() : m_heap(HeapCreate(0, 0, 0)) {
        if (!m_heap) throw std::bad_alloc();
    }
    ~scratch_heap() { HeapDestroy(m_heap); }
    scratch_heap(const scratch_heap&) = delete;
    scratch_heap& operator=(const scratch_heap&) = delete;
    HANDLE get() const { return m_heap; }

private:
    HANDLE m_heap;
};

template <typename T>
class scratch_allocator {
public:
    using value_type = T;
    explicit scratch_allocator(HANDLE heap) : m_heap(heap) {}
    template <typename U>
    scratch_allocator(const scratch_allocator<U>& other) : m_heap(other.heap()) {}  // NOLINT: as std::allocator
    T* allocate(size_t count) {
        void* const at = HeapAlloc(m_heap, 0, count * sizeof(T));
        if (!at) throw std::bad_alloc();
        return static_cast<T*>(at);
    }
    void deallocate(T* at, size_t) noexcept { HeapFree(m_heap, 0, at); }
    HANDLE heap() const { return m_heap; }
    bool operator==(const scratch_allocator& other) const { return m_heap == other.m_heap; }

private:
    HANDLE m_heap;
};

template <typename T>
using scratch_vector = std::vector<T, scratch_allocator<T>>;
