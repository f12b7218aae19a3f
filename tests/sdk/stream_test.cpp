// Byte streams: exact reads, the end of a stream, limits, skipping, writing, abort.
#include "sdk/stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_abort.h"

namespace {

// Reads and writes bytes in memory and checks what happens where a stream stops: read and skip
// answer a smaller count, while read_object and the integer reads throw
// exception_io_data_truncation. Readers keep their position between calls, and a limited reader
// moves its base along, so the order of the reads matters. An abort that has fired makes reads,
// skips and writes throw instead.
const std::string ten_bytes = "0123456789";

std::string read_some(stream_reader& reader, size_t bytes) {
    test_abort abort;
    std::string out(bytes, '\0');
    // Cut to the count that read answers; otherwise a short read would leave zero bytes at the end
    // and the comparisons would fail.
    out.resize(reader.read(out.data(), bytes, abort));
    return out;
}

}  // namespace

TEST(stream, memory_reader_reads_in_order_and_fewer_only_at_the_end) {
    stream_reader_memblock_ref reader(ten_bytes.data(), ten_bytes.size());
    EXPECT_EQ(read_some(reader, 4), "0123");
    EXPECT_EQ(reader.get_remaining(), 6u);
    // A request for no bytes must not move the position: the next read still starts at "4".
    EXPECT_EQ(read_some(reader, 0), "");
    EXPECT_EQ(read_some(reader, 100), "456789");
    EXPECT_EQ(read_some(reader, 1), "");
}

TEST(stream, exact_read_delivers_all_or_fails_with_truncation) {
    test_abort abort;
    struct row {
        size_t wanted;
        bool succeeds;
    };
    // Ten is the exact size, nine leaves a byte over, and eleven asks for one more than there is.
    for (const row& r : {row{10, true}, row{9, true}, row{11, false}}) {
        stream_reader_memblock_ref reader(ten_bytes.data(), ten_bytes.size());
        std::string out(r.wanted, '\0');
        if (r.succeeds) {
            reader.read_object(out.data(), r.wanted, abort);
            EXPECT_EQ(out, ten_bytes.substr(0, r.wanted));
        } else {
            try {
                reader.read_object(out.data(), r.wanted, abort);
                ADD_FAILURE() << r.wanted << " bytes read from ten";
            } catch (const exception_io_data_truncation& e) {
                EXPECT_STREQ(e.what(), "Unsupported format or corrupted file");
            }
        }
    }
}

TEST(stream, integers_are_little_endian_both_ways) {
    test_abort abort;
    stream_writer_buffer_simple writer;
    writer.write_lendian_t<uint32_t>(0x04030201u, abort);
    writer.write_lendian_t<int16_t>(-2, abort);
    // The low byte comes first: 0x04030201 becomes 1, 2, 3, 4, and -2, which is 0xFFFE in 16 bits,
    // becomes FE, FF.
    EXPECT_EQ(writer.m_buffer, (std::vector<unsigned char>{1, 2, 3, 4, 0xFE, 0xFF}));

    stream_reader_memblock_ref reader(writer.m_buffer.data(), writer.m_buffer.size());
    EXPECT_EQ(reader.read_lendian_t<uint32_t>(abort), 0x04030201u);
    EXPECT_EQ(reader.read_lendian_t<int16_t>(abort), -2);
    // The two reads above took 4 + 2 bytes, all that was written, so even a single byte is now too
    // many.
    EXPECT_THROW(reader.read_lendian_t<uint8_t>(abort), exception_io_data_truncation);
}

TEST(stream, integer_cut_off_by_the_end_fails) {
    test_abort abort;
    const unsigned char three[] = {1, 2, 3};
    stream_reader_memblock_ref reader(three, sizeof(three));
    // Four bytes are wanted and three are there; a partial value must not come back.
    EXPECT_THROW(reader.read_lendian_t<uint32_t>(abort), exception_io_data_truncation);
}

TEST(stream, limited_reader_ends_at_its_limit_and_leaves_the_rest) {
    struct row {
        size_t limit;
        std::string through_limit;
        std::string left_in_base;
    };
    // With limit 4 the limited reader gives "0123" and the base keeps "456789"; with 15 the base's
    // ten bytes run out before the limit does.
    for (const row& r :
         {row{0, "", "0123456789"}, row{4, "0123", "456789"}, row{10, "0123456789", ""}, row{15, "0123456789", ""}}) {
        stream_reader_memblock_ref base(ten_bytes.data(), ten_bytes.size());
        stream_reader_limited_ref limited(base, r.limit);
        EXPECT_EQ(read_some(limited, 3) + read_some(limited, 100), r.through_limit) << r.limit;
        EXPECT_EQ(read_some(limited, 1), "") << r.limit;
        // Reads from base directly, which shows that the limited reader took no byte beyond its
        // limit.
        EXPECT_EQ(read_some(base, 100), r.left_in_base) << r.limit;
    }
}

TEST(stream, limited_reader_counts_what_is_left) {
    test_abort abort;
    stream_reader_memblock_ref base(ten_bytes.data(), ten_bytes.size());
    stream_reader_limited_ref limited(base, 6);
    char two[2];
    limited.read_object(two, 2, abort);
    EXPECT_EQ(limited.get_remaining(), 4u);
    char five[5];
    // Five bytes are wanted and four are left under the limit. The read throws but has used up
    // those four, so nothing remains and base goes on at "6".
    EXPECT_THROW(limited.read_object(five, 5, abort), exception_io_data_truncation);
    EXPECT_EQ(limited.get_remaining(), 0u);
    EXPECT_EQ(read_some(base, 100), "6789");
}

TEST(stream, skip_answers_how_much_it_skipped) {
    test_abort abort;
    const std::string big(10000, 'x');
    struct row {
        size_t skip;
        size_t skipped;
    };
    // Asking for 20000 of 10000 bytes is no error here: skip answers 10000 and leaves nothing.
    for (const row& r : {row{0, 0}, row{4097, 4097}, row{10000, 10000}, row{20000, 10000}}) {
        stream_reader_memblock_ref reader(big.data(), big.size());
        EXPECT_EQ(reader.skip(r.skip, abort), r.skipped) << r.skip;
        EXPECT_EQ(reader.get_remaining(), big.size() - r.skipped) << r.skip;
    }
}

TEST(stream, abort_fails_reads_and_writes_with_user_abort) {
    test_abort abort;
    // Fired before the first call, so each operation below must fail without doing its work.
    abort.fire();
    stream_reader_memblock_ref reader(ten_bytes.data(), ten_bytes.size());
    char one;
    try {
        reader.read(&one, 1, abort);
        FAIL() << "read despite abort";
    } catch (const exception_aborted& e) {
        EXPECT_STREQ(e.what(), "User abort");
    }
    // The bytes for this skip are there, so only the abort can make it fail.
    stream_reader_limited_ref limited(reader, 5);
    EXPECT_THROW(limited.skip(5, abort), exception_aborted);
    stream_writer_buffer_simple writer;
    EXPECT_THROW(writer.write("a", 1, abort), exception_aborted);
    // The failed write must not have stored its byte.
    EXPECT_TRUE(writer.m_buffer.empty());
}
