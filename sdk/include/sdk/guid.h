#pragma once
// GUID literals usable in constant expressions, and the null GUID.
#include <windows.h>
#include <cstdint>

namespace pfc {
inline constexpr GUID guid_null = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
inline bool guid_equal(const GUID& a, const GUID& b) { return IsEqualGUID(a, b) != 0; }
// Orders GUIDs for maps: all 16 bytes, in memory order.
struct guid_less {
    bool operator()(const GUID& a, const GUID& b) const;
};
}  // namespace pfc
