/*
 * Backs the SDK's stream interfaces with strings: the reader consumes its string from a moving
 * position, while the writer appends to one that tests inspect directly. Both ask the abort
 * callback before they touch their state, so a check that throws leaves position, request log and
 * bytes as they were. The byte helpers build input for such a reader, with integers in
 * little-endian order and texts behind a 32-bit length.
 */
#pragma once
// Streams over memory for the storage tests. The reader notes every request it serves, and,
// when given the buffer that is being filled, how large that buffer was at the moment.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "sdk/stream.h"

struct read_request {
    size_t bytes;
    size_t buffer_size;
    size_t buffer_capacity;
    bool operator==(const read_request&) const = default;
};

class memory_reader final : public stream_reader {
public:
    explicit memory_reader(std::string bytes, const std::vector<char>* watched_buffer = nullptr)
        : m_bytes(std::move(bytes)), m_watched(watched_buffer) {}

    size_t read(void* buffer, size_t bytes, abort_callback& abort) override {
        abort.check();
        // Logged before the copy, so the sizes are those the buffer had when this request was
        // made; without a watched buffer both are 0.
        m_requests.push_back({bytes, m_watched ? m_watched->size() : 0, m_watched ? m_watched->capacity() : 0});
        // With 3 bytes left, a request for 8 yields 3 and the next one 0. m_pos stays at or below
        // the size, so the subtraction cannot wrap.
        const size_t n = std::min(bytes, m_bytes.size() - m_pos);
        std::memcpy(buffer, m_bytes.data() + m_pos, n);
        m_pos += n;
        return n;
    }
    size_t remaining() const { return m_bytes.size() - m_pos; }
    const std::vector<read_request>& requests() const { return m_requests; }

private:
    std::string m_bytes;
    size_t m_pos = 0;
    // Not owned: the watched buffer must outlive the reader's last read.
    const std::vector<char>* m_watched;
    std::vector<read_request> m_requests;
};

class memory_writer final : public stream_writer {
public:
    void write(const void* buffer, size_t bytes, abort_callback& abort) override {
        abort.check();
        m_bytes.append(static_cast<const char*>(buffer), bytes);
    }
    std::string m_bytes;
};

class abort_callback_fired final : public abort_callback {
public:
    bool is_aborting() const override { return true; }
};

// "01 0a ff" -> three bytes
inline std::string bytes_from_hex(const char* hex) {
    std::string out;
    // Digits must come in whole pairs, because p moves on by two after each one; text that is not
    // hexadecimal makes std::stoi throw.
    for (const char* p = hex; *p;) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        out.push_back(static_cast<char>(std::stoi(std::string(p, 2), nullptr, 16)));
        p += 2;
    }
    return out;
}

// Least significant byte first: 258 (0x102) becomes 02 01 00 00.
inline std::string le32(uint32_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF), static_cast<char>((v >> 16) & 0xFF),
            static_cast<char>(v >> 24)};
}

// The length counts bytes and no terminator is written: "ab" becomes 02 00 00 00 61 62.
inline std::string stored_string(std::string_view text) {
    return le32(static_cast<uint32_t>(text.size())) + std::string(text);
}
