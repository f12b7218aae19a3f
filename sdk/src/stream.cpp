/*
 * Readers over a memory block and over a limited part of another reader, a skip built on read, and
 * a writer that appends to a buffer. A read that gives fewer bytes than asked marks the end.
 */
#include "sdk/stream.h"

#include <algorithm>

size_t stream_reader::skip(size_t bytes, abort_callback& abort) {
    unsigned char scratch[4096];
    size_t skipped = 0;
    while (skipped < bytes) {
        const size_t wanted = std::min(bytes - skipped, sizeof(scratch));
        const size_t got = read(scratch, wanted, abort);
        skipped += got;
        // A short read ends the skip, so the result can be below bytes and callers must compare
        // the two.
        if (got < wanted) break;
    }
    return skipped;
}

size_t stream_reader_memblock_ref::read(void* buffer, size_t bytes, abort_callback& abort) {
    abort.check();
    const size_t n = std::min(bytes, m_size - m_pos);
    if (n) std::memcpy(buffer, m_data + m_pos, n);
    m_pos += n;
    return n;
}

size_t stream_reader_limited_ref::read(void* buffer, size_t bytes, abort_callback& abort) {
    const size_t got = m_base.read(buffer, std::min(bytes, m_remaining), abort);
    // Counts what was really read, so a short read uses up no more of the limit.
    m_remaining -= got;
    return got;
}

void stream_writer_buffer_simple::write(const void* buffer, size_t bytes, abort_callback& abort) {
    abort.check();
    const auto* data = static_cast<const unsigned char*>(buffer);
    m_buffer.insert(m_buffer.end(), data, data + bytes);
}
