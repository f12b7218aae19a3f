#pragma once
// Out of memory on request: while a scope is armed, the nth request for memory made by this
// program's own code (any thread) fails, as operator new fails when memory cannot be had:
// std::bad_alloc, or a null pointer for the nothrow form. Only that one request fails; the
// ones after it are served again, so the test sees how the code recovers from one failure.
//
// Blocks that the C++ runtime's DLL and shared.dll allocate through their own operator new
// are not counted (see replaced_allocator.h). One armed scope at a time.
#include <cstdint>

class allocation_failure {
public:
    explicit allocation_failure(uint64_t nth);
    ~allocation_failure();
    allocation_failure(const allocation_failure&) = delete;
    allocation_failure& operator=(const allocation_failure&) = delete;

    // Stops counting, so that the test's own checks allocate freely. The destructor does it too.
    void disarm();
    // Whether the nth request came while armed, so that it was refused.
    bool hit() const;
    // Writes where the refused request was made to the error output (also for a program that
    // ends on a crash or through std::terminate, which an armed scope reports by itself).
    static void report_where_refused();
    // Requests counted while armed.
    uint64_t requests() const;
};
