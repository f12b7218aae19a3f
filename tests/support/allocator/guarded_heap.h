#pragma once
// A second allocator for the test programs: every block ends against a page that cannot be
// read or written, so one byte read or written past a block faults at once, and a freed block's
// pages are given back, so a use after free faults too. Each block costs at least 64 KB of
// address space, so it serves tests that keep few blocks alive at a time.
//
// It is chosen for the whole life of a program by the environment variable
// VELMARIN_GUARDED_HEAP=1, read at the first request, and serves the requests made while a
// scope is open, the code under test. Outside, blocks come from malloc: the C++ runtime's DLL
// frees some blocks that this program allocates (the deleting destructors of the streams that
// gtest's messages use run there) with its own free, which cannot give back a guarded block.
#include <cstddef>

namespace guarded_heap {

bool enabled() noexcept;

// Requests made while one is open, on any thread, get guarded blocks. Scopes nest.
class scope {
public:
    scope() noexcept;
    ~scope();
    scope(const scope&) = delete;
    scope& operator=(const scope&) = delete;
};
// Whether guarded blocks are served now.
bool guarding() noexcept;
// nullptr when the address space runs out.
void* allocate(size_t bytes) noexcept;
// Blocks that did not come from allocate (the C++ runtime's DLL allocates some strings that
// this program frees) go to free().
void release(void* block) noexcept;
// Blocks of the guarded heap not yet released.
long live_blocks() noexcept;

}  // namespace guarded_heap
