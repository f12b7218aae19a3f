#pragma once
// The test programs that link the replaced allocator can see the largest single request made
// while a watch is open (on any thread of the program).
#include <cstddef>

class allocation_watch {
public:
    allocation_watch();
    ~allocation_watch();
    allocation_watch(const allocation_watch&) = delete;
    allocation_watch& operator=(const allocation_watch&) = delete;

    size_t largest_request() const;
    size_t requests() const;
};
