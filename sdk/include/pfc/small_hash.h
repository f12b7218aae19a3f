#pragma once
// The hash of the host layer's tables (open_table.h): 32 bits of a text and a number, eight bytes
// a step, since locations and sort keys are long and a library's load hashes every row. Every
// bit of the text reaches the high bits, which the table places by.
#include <cstdint>
#include <cstring>
#include <string_view>

namespace pfc {

inline uint32_t small_hash(std::string_view bytes, uint32_t number = 0) {
    constexpr uint64_t multiplier = 0x9E3779B97F4A7C15ull;
    uint64_t value = (bytes.size() + uint64_t{number} * multiplier) ^ 0x243F6A8885A308D3ull;
    const auto mix = [&](uint64_t word) {
        value = (value ^ word) * multiplier;
        value ^= value >> 29;
    };
    size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8) {
        uint64_t word = 0;
        std::memcpy(&word, bytes.data() + at, 8);
        mix(word);
    }
    uint64_t tail = 0;
    if (at < bytes.size()) std::memcpy(&tail, bytes.data() + at, bytes.size() - at);  // an empty view may have no data
    mix(tail);
    mix(number);
    return static_cast<uint32_t>(value ^ (value >> 32));
}

}  // namespace pfc
