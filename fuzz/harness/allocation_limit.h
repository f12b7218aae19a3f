#pragma once
// While a storage target reads and writes, one allocation larger than the limit fails with
// std::bad_alloc (allocation_limit.cpp); libFuzzer's own, outside, are not limited.
class allocation_limit_scope {
public:
    allocation_limit_scope();
    ~allocation_limit_scope();
    allocation_limit_scope(const allocation_limit_scope&) = delete;
    allocation_limit_scope& operator=(const allocation_limit_scope&) = delete;
};
