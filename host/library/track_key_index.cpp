#include "track_key_index.h"

uint64_t track_key_index::hash(std::string_view location, uint32_t subsong) {
    // FNV-1a over the location's bytes, then the subsong's.
    uint64_t value = 14695981039346656037ull;
    auto add_byte = [&](unsigned char byte) { value = (value ^ byte) * 1099511628211ull; };
    for (char c : location) add_byte(static_cast<unsigned char>(c));
    for (int shift = 0; shift < 32; shift += 8) add_byte(static_cast<unsigned char>(subsong >> shift));
    return value;
}
