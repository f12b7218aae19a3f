/*
 * Orders GUIDs by their raw bytes in memory, not field by field.
 */
#include "sdk/guid.h"

#include <cstring>

bool pfc::guid_less::operator()(const GUID& a, const GUID& b) const { return std::memcmp(&a, &b, sizeof(GUID)) < 0; }
