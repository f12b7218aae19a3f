#pragma once
// Builds and takes apart the bytes of a configuration envelope.
#include <cstdint>
#include <string>
#include <vector>

#include "sdk/guid.h"

struct envelope_record {
    GUID guid;
    std::string payload;
};

inline std::string envelope_of(const std::vector<envelope_record>& records) {
    std::string out;
    for (const auto& r : records) {
        out.append(reinterpret_cast<const char*>(&r.guid), sizeof(GUID));
        const auto length = static_cast<uint32_t>(r.payload.size());
        for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((length >> shift) & 0xFF));
        out += r.payload;
    }
    return out;
}

// The records of a well-formed envelope, in stream order.
std::vector<envelope_record> records_of(const std::vector<unsigned char>& bytes);
