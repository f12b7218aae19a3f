#pragma once
// Bytes that this executable holds through operator new, counted by its replacement of the
// global allocation functions while a peak_allocation_scope is open (counting costs time, so
// timed passes leave it off). Blocks that the C++ runtime's DLL allocates for itself are not
// seen; everything of the component and the host linked into the benchmark is.
#include <cstdint>

// The highest count of held bytes above the count when the scope began, while it lasted.
// One scope at a time; a block allocated before the scope and freed inside it lowers the
// count, so measure work that frees nothing older than itself.
class peak_allocation_scope {
public:
    peak_allocation_scope();
    ~peak_allocation_scope();
    peak_allocation_scope(const peak_allocation_scope&) = delete;
    peak_allocation_scope& operator=(const peak_allocation_scope&) = delete;

    int64_t peak_bytes() const;
};
