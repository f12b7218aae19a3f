/*
 * Replaces global operator new and delete with versions built on malloc and free, and records the
 * requests made while an allocation_watch object lives. The counters are shared by the whole
 * process and all its threads, so two watches must not overlap: the second would clear the first
 * one's figures.
 */
#include "allocation_watch.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> watching{false};
std::atomic<size_t> largest{0};
std::atomic<size_t> count{0};

void note(size_t bytes) {
    if (!watching.load(std::memory_order_relaxed)) return;
    count.fetch_add(1, std::memory_order_relaxed);
    size_t seen = largest.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop ends once another thread has stored a size at
    // least as large.
    while (bytes > seen && !largest.compare_exchange_weak(seen, bytes)) {
    }
}

void* allocate(size_t bytes) {
    note(bytes);
    // malloc(0) may return null, which would pass for exhausted memory, so zero bytes become one.
    if (void* p = std::malloc(bytes ? bytes : 1)) return p;
    throw std::bad_alloc();
}

void* allocate_nothrow(size_t bytes) noexcept {
    note(bytes);
    return std::malloc(bytes ? bytes : 1);
}

}  // namespace

allocation_watch::allocation_watch() {
    // Cleared before watching is set, so no request of this watch is wiped.
    largest = 0;
    count = 0;
    watching = true;
}

allocation_watch::~allocation_watch() { watching = false; }

size_t allocation_watch::largest_request() const { return largest.load(); }

size_t allocation_watch::requests() const { return count.load(); }

void* operator new(size_t bytes) { return allocate(bytes); }
void* operator new[](size_t bytes) { return allocate(bytes); }
void* operator new(size_t bytes, const std::nothrow_t&) noexcept { return allocate_nothrow(bytes); }
void* operator new[](size_t bytes, const std::nothrow_t&) noexcept { return allocate_nothrow(bytes); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
