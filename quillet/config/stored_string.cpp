/*
 * Reads and writes strings behind a 32-bit byte count. Reading goes through a byte buffer that
 * grows only after the previous step has been filled from the stream.
 */
#include "config/stored_string.h"

#include <cstdint>

namespace {
constexpr size_t bytes_trusted_at_once = 65536;
}

void read_stored_string_bytes(stream_reader& stream, std::vector<char>& buffer, abort_callback& abort) {
    const size_t length = stream.read_lendian_t<uint32_t>(abort);
    buffer.clear();
    size_t target = bytes_trusted_at_once;
    // A length of 0 skips the loop and leaves the buffer empty.
    while (buffer.size() < length) {
        const size_t already_read = buffer.size();
        const size_t grown = target < length ? target : length;
        // reserve first: resize alone may allocate more than the step allows
        buffer.reserve(grown);
        buffer.resize(grown);
        stream.read_object(buffer.data() + already_read, grown - already_read, abort);
        // For 200,000 bytes the steps end at 65,536, 131,072 and 200,000. Comparing with half the
        // length first keeps the doubling from passing the length or overflowing.
        target = target > length / 2 ? length : target * 2;
    }
}

void read_stored_string(stream_reader& stream, pfc::string8& out, abort_callback& abort) {
    std::vector<char> buffer;
    read_stored_string_bytes(stream, buffer, abort);
    out.set_string(buffer.data(), buffer.size());
}

void write_stored_string(stream_writer& stream, const pfc::string_base& text, abort_callback& abort) {
    const size_t length = pfc::strlen_max(text.get_ptr(), text.get_length());
    stream.write_lendian_t(static_cast<uint32_t>(length), abort);
    stream.write(text.get_ptr(), length, abort);
}
