#pragma once
// A second allocator for the test programs: every block ends against a page that cannot be
// read or written, so one byte read or written past a block faults at once, and a freed block's
// pages are given back, so a use after free faults too. Each block costs at least 64 KB of
// address space, so it serves tests that keep few blocks alive at a time.
//
// It is chosen for the whole life of a program by the environment variable
// VELMARIN_GUARDED_HEAP=1, read at the first request, before anything is allocated.
#include <cstddef>

namespace guarded_heap {

bool enabled() noexcept;
// nullptr when the address space runs out.
void* allocate(size_t bytes) noexcept;
// Blocks that did not come from allocate (the C++ runtime's DLL allocates some strings that
// this program frees) go to free().
void release(void* block) noexcept;

}  // namespace guarded_heap
