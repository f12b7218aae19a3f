// The address space of the player's 32-bit process, in which the component runs, stands behind
// every "out of memory" of the stored format: a record count or a string length beyond it fails
// with std::bad_alloc there. AddressSanitizer ends the process instead of throwing, so the fuzz
// targets get operator new of their own: one request above the limit throws, as one beyond the
// address space throws in the player. malloc underneath keeps every block under the sanitizer's
// eye.
#include "allocation_limit.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Small, so that every input runs quickly: a stored count of some thousands of records, or a
// string of a megabyte, is then as much out of memory as one beyond the address space is there.
constexpr size_t largest_request = size_t(1) << 20;
std::atomic<bool> g_limited{false};

bool beyond_limit(size_t size) { return size > largest_request && g_limited.load(std::memory_order_relaxed); }

void* allocate(size_t size) {
    if (beyond_limit(size)) throw std::bad_alloc();
    if (void* block = std::malloc(size != 0 ? size : 1)) return block;
    throw std::bad_alloc();
}

void* allocate(size_t size, std::align_val_t alignment) {
    if (beyond_limit(size)) throw std::bad_alloc();
    void* block = nullptr;
    if (posix_memalign(&block, std::max(size_t(alignment), sizeof(void*)), size != 0 ? size : 1) == 0) return block;
    throw std::bad_alloc();
}

}  // namespace

allocation_limit_scope::allocation_limit_scope() { g_limited = true; }
allocation_limit_scope::~allocation_limit_scope() { g_limited = false; }

void* operator new(size_t size) { return allocate(size); }
void* operator new[](size_t size) { return allocate(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return operator new(size, std::nothrow); }
void* operator new(size_t size, std::align_val_t alignment) { return allocate(size, alignment); }
void* operator new[](size_t size, std::align_val_t alignment) { return allocate(size, alignment); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }
void operator delete[](void* block, size_t) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, size_t, std::align_val_t) noexcept { std::free(block); }
