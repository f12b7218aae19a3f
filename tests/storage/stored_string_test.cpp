// How a stored string's bytes are taken from the stream: at once up to 65,536 bytes, in
// doubling steps beyond, the buffer never far ahead of what has arrived.
#include "config/stored_string.h"

#include <gtest/gtest.h>

#include "memory_streams.h"

namespace {

// Drops the first request, the one for the length, so that the cases list only the reads of the
// text. At least one request must have been recorded, or begin() + 1 would lie past the end.
std::vector<read_request> requests_after_length(const memory_reader& reader) {
    return {reader.requests().begin() + 1, reader.requests().end()};
}

// The letters repeat every 26 bytes, and 65,536 is no multiple of 26 (the byte at that offset is
// 'q'), so a step stored over another or at the wrong offset shows up in the comparison.
std::string text_of(size_t length) {
    std::string text(length, '\0');
    for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>('a' + i % 26);
    return text;
}

TEST(stored_string, bytes_are_read_in_steps_with_the_buffer_grown_before_each) {
    // For 200,000 bytes the buffer goes from 65,536 to 131,072 and then, as doubling would
    // overshoot, to 200,000, which leaves 68,928 bytes for the last request.
    const struct {
        size_t length;
        std::vector<read_request> steps;  // bytes asked, buffer size and capacity at that moment
    } cases[] = {
        {0, {}},
        {1, {{1, 1, 1}}},
        {65536, {{65536, 65536, 65536}}},
        {65537, {{65536, 65536, 65536}, {1, 65537, 65537}}},
        {200000, {{65536, 65536, 65536}, {65536, 131072, 131072}, {68928, 200000, 200000}}},
        {262144, {{65536, 65536, 65536}, {65536, 131072, 131072}, {131072, 262144, 262144}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string text = text_of(c.length);
        std::vector<char> buffer;
        memory_reader reader(stored_string(text) + "next", &buffer);
        abort_callback_dummy abort;
        read_stored_string_bytes(reader, buffer, abort);
        EXPECT_EQ(requests_after_length(reader), c.steps);
        EXPECT_EQ(std::string(buffer.begin(), buffer.end()), text);
        // Only the four bytes of "next" may be left, so the read ended exactly at the end of the
        // text.
        EXPECT_EQ(reader.remaining(), 4u);
    }
}

TEST(stored_string, a_cut_stream_fails_in_the_step_that_runs_out) {
    std::vector<char> buffer;
    memory_reader reader(le32(200000) + text_of(100000), &buffer);
    abort_callback_dummy abort;
    EXPECT_THROW(read_stored_string_bytes(reader, buffer, abort), exception_io_data_truncation);
    // The first step takes 65,536 of the 100,000 bytes; the second asks for as many again, finds
    // 34,464 and throws, so no third request follows.
    const std::vector<read_request> expected = {{65536, 65536, 65536}, {65536, 131072, 131072}};
    EXPECT_EQ(requests_after_length(reader), expected);
}

TEST(stored_string, a_huge_length_grows_the_buffer_only_with_the_bytes_that_arrive) {
    std::vector<char> buffer;
    memory_reader reader(le32(0xFFFFFFFF) + text_of(300000), &buffer);
    abort_callback_dummy abort;
    EXPECT_THROW(read_stored_string_bytes(reader, buffer, abort), exception_io_data_truncation);
    ASSERT_FALSE(reader.requests().empty());
    // Steps up to 262,144 are filled; the next doubles the buffer to 524,288 and finds only 37,856
    // bytes, far below the 4 GB that the length announces.
    EXPECT_EQ(reader.requests().back().buffer_capacity, 524288u);
}

TEST(stored_string, written_as_length_and_text) {
    // The length counts UTF-8 bytes, not characters: the single character of the last case is
    // stored with length 3.
    const struct {
        pfc::string8 text;
        std::string bytes;
    } cases[] = {
        {"", le32(0)},
        {"A", bytes_from_hex("01 00 00 00 41")},
        {"\xE2\x82\xAC", bytes_from_hex("03 00 00 00 E2 82 AC")},
    };
    for (const auto& c : cases) {
        memory_writer writer;
        abort_callback_dummy abort;
        write_stored_string(writer, c.text, abort);
        EXPECT_EQ(writer.m_bytes, c.bytes);
    }
}

}  // namespace
