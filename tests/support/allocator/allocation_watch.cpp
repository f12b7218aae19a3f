/*
 * Notes the number of requests and the largest size while a watch is open, in state shared by all
 * threads. Opening a watch resets both figures.
 */
#include "allocation_watch.h"

#include <atomic>

#include "replaced_allocator.h"

namespace {

std::atomic<bool> watching{false};
std::atomic<size_t> largest{0};
std::atomic<size_t> count{0};

}  // namespace

void allocation_watch_note(size_t bytes) noexcept {
    if (!watching.load(std::memory_order_relaxed)) return;
    count.fetch_add(1, std::memory_order_relaxed);
    size_t seen = largest.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop ends once another thread has stored a size at
    // least as large.
    while (bytes > seen && !largest.compare_exchange_weak(seen, bytes)) {
    }
}

allocation_watch::allocation_watch() {
    largest = 0;
    count = 0;
    watching = true;
}

allocation_watch::~allocation_watch() { watching = false; }

size_t allocation_watch::largest_request() const { return largest.load(); }

size_t allocation_watch::requests() const { return count.load(); }
