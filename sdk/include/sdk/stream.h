#pragma once
// Byte streams. Integers are stored little-endian; a read that cannot deliver every byte it
// asked for fails with exception_io_data_truncation.
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "sdk/abort_callback.h"

class stream_reader {
public:
    // Reads up to bytes; answers how many arrived (fewer only at the end of the stream).
    virtual size_t read(void* buffer, size_t bytes, abort_callback& abort) = 0;

    void read_object(void* buffer, size_t bytes, abort_callback& abort) {
        if (read(buffer, bytes, abort) != bytes) throw exception_io_data_truncation();
    }
    template <class T>
    T read_lendian_t(abort_callback& abort) {
        static_assert(std::is_integral_v<T>);
        unsigned char raw[sizeof(T)];
        read_object(raw, sizeof(T), abort);
        std::make_unsigned_t<T> value = 0;
        for (size_t i = sizeof(T); i-- > 0;) value = static_cast<std::make_unsigned_t<T>>((value << 8) | raw[i]);
        return static_cast<T>(value);
    }
    // Skips up to bytes; answers how many were skipped.
    size_t skip(size_t bytes, abort_callback& abort);

protected:
    stream_reader() = default;
    ~stream_reader() = default;
};

class stream_writer {
public:
    virtual void write(const void* buffer, size_t bytes, abort_callback& abort) = 0;

    template <class T>
    void write_lendian_t(T value, abort_callback& abort) {
        static_assert(std::is_integral_v<T>);
        unsigned char raw[sizeof(T)];
        auto v = static_cast<std::make_unsigned_t<T>>(value);
        for (size_t i = 0; i < sizeof(T); ++i, v = static_cast<decltype(v)>(v >> 8)) raw[i] = static_cast<unsigned char>(v & 0xFF);
        write(raw, sizeof(T), abort);
    }

protected:
    stream_writer() = default;
    ~stream_writer() = default;
};

// Reads from memory that the caller keeps alive.
class stream_reader_memblock_ref final : public stream_reader {
public:
    stream_reader_memblock_ref(const void* data, size_t size) : m_data(static_cast<const unsigned char*>(data)), m_size(size) {}
    size_t read(void* buffer, size_t bytes, abort_callback& abort) override;
    size_t get_remaining() const { return m_size - m_pos; }

private:
    const unsigned char* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// Reads at most limit bytes from another reader.
class stream_reader_limited_ref final : public stream_reader {
public:
    stream_reader_limited_ref(stream_reader& base, size_t limit) : m_base(base), m_remaining(limit) {}
    size_t read(void* buffer, size_t bytes, abort_callback& abort) override;
    size_t get_remaining() const { return m_remaining; }

private:
    stream_reader& m_base;
    size_t m_remaining;
};

// Collects what is written in memory.
class stream_writer_buffer_simple final : public stream_writer {
public:
    void write(const void* buffer, size_t bytes, abort_callback& abort) override;
    std::vector<unsigned char> m_buffer;
};
