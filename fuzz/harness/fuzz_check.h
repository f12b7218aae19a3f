#pragma once
// A property that a fuzz target checks: when it does not hold, the target says which and aborts,
// so that libFuzzer keeps the input that broke it.
#include <cstdio>
#include <cstdlib>

inline void fuzz_check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}
