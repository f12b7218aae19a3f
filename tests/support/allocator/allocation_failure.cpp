/*
 * Counts requests in state shared by the whole process and refuses the one whose number was asked
 * for. The constructor resets that state and arms it, and allocation_failure_due counts while it
 * is armed. Disarming keeps the count and the hit readable.
 */
#include "allocation_failure.h"

#include <atomic>

#include "failed_request_site.h"
#include "replaced_allocator.h"

namespace {

std::atomic<bool> armed{false};
std::atomic<uint64_t> counted{0};
std::atomic<uint64_t> failing{0};
std::atomic<bool> refused{false};

}  // namespace

bool allocation_failure_due() noexcept {
    if (!armed.load(std::memory_order_relaxed)) return false;
    // fetch_add answers the count before this request, hence the + 1: nth = 1 refuses the first.
    if (counted.fetch_add(1, std::memory_order_relaxed) + 1 != failing.load(std::memory_order_relaxed)) return false;
    refused = true;
    return true;
}

allocation_failure::allocation_failure(uint64_t nth) {
    counted = 0;
    refused = false;
    failing = nth;
    armed = true;
}

allocation_failure::~allocation_failure() { disarm(); }

void allocation_failure::disarm() { armed = false; }

void allocation_failure::report_where_refused() { report_failed_request("still running"); }

bool allocation_failure::hit() const { return refused.load(); }

uint64_t allocation_failure::requests() const { return counted.load(); }
