#pragma once
// The pieces behind the test programs' replacement of the global operator new and delete:
// each is asked in turn for every request of this executable's code (the component and the
// host linked into it). Blocks that the C++ runtime's DLL or shared.dll allocate for
// themselves go through their own allocator and are not seen.
#include <cstddef>

// Counts the request for an open allocation_watch.
void allocation_watch_note(size_t bytes) noexcept;
// True when an armed allocation_failure wants this request to fail.
bool allocation_failure_due() noexcept;
