#pragma once
// Equality of two texts eight bytes at a time. Where texts are compared by the million (library
// cells, sort keys) a call of the C library's memcmp costs several times as much under Wine,
// which compares a byte at a time; on Windows it is as fast, and this loses nothing.
#include <cstdint>
#include <cstring>
#include <string_view>

namespace pfc {

inline bool same_bytes(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    size_t at = 0;
    for (uint64_t x, y; at + 8 <= a.size(); at += 8) {
        std::memcpy(&x, a.data() + at, 8);
        std::memcpy(&y, b.data() + at, 8);
        if (x != y) return false;
    }
    for (; at < a.size(); ++at)
        if (a[at] != b[at]) return false;
    return true;
}

}  // namespace pfc
