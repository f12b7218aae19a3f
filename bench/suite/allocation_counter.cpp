/*
 * Routes the global operator new and delete forms defined here through malloc and free, and keeps
 * a running total of held bytes with its highest value. The allocation paths meet in allocate and
 * the freeing ones in release, and both touch the totals only while a peak_allocation_scope has
 * the shared flag set. The totals are atomic, so threads may allocate at the same time.
 */
#include "allocation_counter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> counting{false};
std::atomic<int64_t> held_bytes{0};
std::atomic<int64_t> peak_held_bytes{0};

// Counts the size that the heap reports, not the one asked for; release subtracts the same _msize,
// so a block counted on both sides cancels out.
void count_allocated(void* block) {
    const auto size = static_cast<int64_t>(_msize(block));
    const int64_t now = held_bytes.fetch_add(size, std::memory_order_relaxed) + size;
    int64_t peak = peak_held_bytes.load(std::memory_order_relaxed);
    // A failed exchange reloads peak. With now at 500 and peak at 300, another thread storing 600
    // makes the exchange fail, peak becomes 600 and the loop ends.
    while (now > peak && !peak_held_bytes.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

void* allocate(std::size_t size) {
    // malloc(0) may return null, which would look like a failed allocation.
    void* block = std::malloc(size ? size : 1);
    if (block && counting.load(std::memory_order_relaxed)) count_allocated(block);
    return block;
}

void release(void* block) {
    if (!block) return;
    if (counting.load(std::memory_order_relaxed))
        held_bytes.fetch_sub(static_cast<int64_t>(_msize(block)), std::memory_order_relaxed);
    std::free(block);
}

void* allocate_or_throw(std::size_t size) {
    void* block = allocate(size);
    if (!block) throw std::bad_alloc();
    return block;
}

}  // namespace

peak_allocation_scope::peak_allocation_scope() {
    held_bytes = 0;
    peak_held_bytes = 0;
    counting = true;
}

peak_allocation_scope::~peak_allocation_scope() { counting = false; }

int64_t peak_allocation_scope::peak_bytes() const { return peak_held_bytes.load(std::memory_order_relaxed); }

void* operator new(std::size_t size) { return allocate_or_throw(size); }
void* operator new[](std::size_t size) { return allocate_or_throw(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* block) noexcept { release(block); }
void operator delete[](void* block) noexcept { release(block); }
void operator delete(void* block, std::size_t) noexcept { release(block); }
void operator delete[](void* block, std::size_t) noexcept { release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { release(block); }
