// The envelope around the configuration variables: GUID, 32-bit length, payload per variable.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "envelope_bytes.h"
#include "sdk/cfg_var.h"
#include "test_abort.h"

namespace {

// The three GUIDs differ in a single byte, the second of the last eight: 01, 02 and ff. A lookup
// that compared only part of the GUID would hand one variable's payload to another, and the tests
// on values would show it. No variable here is built with guid_unknown, so its record has no
// taker.
constexpr GUID guid_first = {0x1d8c7a10, 0x5b3e, 0x4c11, {0x9a, 0x01, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60}};
constexpr GUID guid_second = {0x1d8c7a10, 0x5b3e, 0x4c11, {0x9a, 0x02, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60}};
constexpr GUID guid_unknown = {0x1d8c7a10, 0x5b3e, 0x4c11, {0x9a, 0xff, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60}};

// How a variable takes its stored value.
enum class reading {
    whole,                 // everything up to the end of its reader
    first_byte_only,       // one byte, leaving the rest unread
    data_error_after_one,  // one byte, then exception_io_data
    beyond_its_length,     // an exact read of one byte more than it has
    other_error,           // std::runtime_error
};

// A variable whose reading is scripted by how and whose calls are recorded. Each call to
// set_data_raw adds one entry to size_hints and one to values_read, so a test can tell a variable
// that was never called (empty list) from one that was called and got nothing (a list holding one
// empty string).
class test_variable final : public cfg_var {
public:
    explicit test_variable(const GUID& guid) : cfg_var(guid) {}

    std::string value_to_write;
    reading how = reading::whole;
    std::vector<std::string> values_read;  // one entry per call
    std::vector<size_t> size_hints;

    void get_data_raw(stream_writer* stream, abort_callback& abort) override {
        stream->write(value_to_write.data(), value_to_write.size(), abort);
    }

    void set_data_raw(stream_reader* stream, size_t size_hint, abort_callback& abort) override {
        size_hints.push_back(size_hint);
        // The entry is added before any byte is read, so a call that ends in an exception still
        // leaves its trace, with whatever had been stored by then.
        std::string& got = values_read.emplace_back();
        char buffer[64];
        switch (how) {
            case reading::whole:
                // Reads in pieces of at most 64 bytes until read gives 0, which is how the reader
                // reports its end. A value of 300 bytes therefore needs several rounds, and no
                // length has to be known beforehand.
                for (size_t n; (n = stream->read(buffer, sizeof(buffer), abort)) > 0;) got.append(buffer, n);
                return;
            case reading::first_byte_only:
            case reading::data_error_after_one:
                if (stream->read(buffer, 1, abort) == 1) got.push_back(buffer[0]);
                // Thrown after the byte has been taken, so the envelope has to go on from a
                // payload that was left half read as well as from the error.
                if (how == reading::data_error_after_one) throw exception_io_data();
                return;
            case reading::beyond_its_length: {
                // For "first value", 11 bytes long, this asks for 12. The bytes go into a separate
                // string that is copied to got only after read_object returns, so when the read
                // fails the recorded value stays empty, as the table in the reading test expects.
                std::string all(size_hint + 1, '\0');
                stream->read_object(all.data(), all.size(), abort);
                got = all;
                return;
            }
            case reading::other_error:
                throw std::runtime_error("not a data error");
        }
    }

    // Leaves value_to_write alone: the round trip test resets both variables after writing and
    // then compares what they read with that field.
    void reset(reading new_how) {
        how = new_how;
        values_read.clear();
        size_hints.clear();
    }
};

// Namespace scope: a variable stays linked into the module's lists for the whole process.
test_variable g_first(guid_first);
// Must stay below g_first: objects in one file are constructed from top to bottom, and the writing
// test expects the later one to come first in the envelope.
test_variable g_second(guid_second);

enum class outcome { ok, truncation, other_error };

// Turns the way read_all ends into a value that a table can hold. An exception that matches
// neither handler, such as the one for an abort, leaves this function, so the abort test calls
// read_all itself.
outcome read_envelope(const std::string& bytes) {
    test_abort abort;
    stream_reader_memblock_ref reader(bytes.data(), bytes.size());
    try {
        cfg_var_envelope::read_all(&reader, abort);
        return outcome::ok;
    } catch (const exception_io_data_truncation&) {
        return outcome::truncation;
    } catch (const std::runtime_error&) {
        return outcome::other_error;
    }
}

using values = std::vector<std::string>;

}  // namespace

// Stands outside the unnamed namespace because envelope_bytes.h declares it for other test files,
// which could not link to it otherwise.
std::vector<envelope_record> records_of(const std::vector<unsigned char>& bytes) {
    std::vector<envelope_record> out;
    size_t at = 0;
    // A record takes at least 20 bytes, 16 of GUID and 4 of length. With fewer left the loop ends
    // without moving at, and the check below reports the tail.
    while (at + sizeof(GUID) + 4 <= bytes.size()) {
        envelope_record r;
        std::memcpy(&r.guid, bytes.data() + at, sizeof(GUID));
        at += sizeof(GUID);
        // The length is stored lowest byte first: 2C 01 00 00 gives 0x2C + 0x01 * 256 = 300. The
        // top byte is made unsigned before its shift, since a value of 0x80 or more moved up by 24
        // would not fit a signed int.
        const uint32_t length = bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t(bytes[at + 3]) << 24;
        at += 4;
        if (at + length > bytes.size()) break;
        r.payload.assign(reinterpret_cast<const char*>(bytes.data() + at), length);
        at += length;
        out.push_back(r);
    }
    // An EXPECT, because the fatal ASSERT forms cannot be used in a function that returns a value.
    // The records gathered so far are returned even when it fails.
    EXPECT_EQ(at, bytes.size()) << "bytes after the last whole record";
    return out;
}

TEST(cfg_var_envelope, reading) {
    const std::string first = envelope_of({{guid_first, "first value"}});
    const std::string second = envelope_of({{guid_second, "2nd"}});
    const std::string unknown = envelope_of({{guid_unknown, "nobody's"}});
    struct row {
        const char* name;
        std::string bytes;
        // Applies to g_first alone. g_second always reads whole, so its value shows whether the
        // envelope found the start of the next record after the first variable misbehaved.
        reading first_how;
        outcome result;
        values first_read;
        values second_read;
    };
    // The cut rows count from the start of the second record: 16 GUID bytes, 4 length bytes, then
    // "2nd". A tail of 15 bytes is too short for a GUID and ends the read normally. A cut at 18
    // leaves two bytes of the length and is a truncation. A cut at 21 leaves one payload byte, so
    // the variable gets "2" and the read still succeeds.
    const row rows[] = {
        {"two variables", first + second, reading::whole, outcome::ok, {"first value"}, {"2nd"}},
        {"order of the stream", second + first, reading::whole, outcome::ok, {"first value"}, {"2nd"}},
        {"unknown GUID skipped whole", first + unknown + second, reading::whole, outcome::ok, {"first value"}, {"2nd"}},
        {"empty payload", envelope_of({{guid_first, ""}}) + second, reading::whole, outcome::ok, {""}, {"2nd"}},
        {"unread rest skipped", first + second, reading::first_byte_only, outcome::ok, {"f"}, {"2nd"}},
        {"data error swallowed", first + second, reading::data_error_after_one, outcome::ok, {"f"}, {"2nd"}},
        {"reading past its length swallowed", first + second, reading::beyond_its_length, outcome::ok, {""}, {"2nd"}},
        {"empty stream", "", reading::whole, outcome::ok, {}, {}},
        {"short tail is the end", first + std::string(15, '\x7f'), reading::whole, outcome::ok, {"first value"}, {}},
        {"tail of a whole GUID cut in its length",
         first + second.substr(0, 18),
         reading::whole,
         outcome::truncation,
         {"first value"},
         {}},
        {"payload cut by the end", first + second.substr(0, 21), reading::whole, outcome::ok, {"first value"}, {"2"}},
        {"other error ends the read", first + second, reading::other_error, outcome::other_error, {""}, {}},
    };
    for (const row& r : rows) {
        // Both variables live as long as the process, so each row has to clear what the row before
        // recorded.
        g_first.reset(r.first_how);
        g_second.reset(reading::whole);
        EXPECT_EQ(read_envelope(r.bytes), r.result) << r.name;
        EXPECT_EQ(g_first.values_read, r.first_read) << r.name;
        EXPECT_EQ(g_second.values_read, r.second_read) << r.name;
    }
}

TEST(cfg_var_envelope, variable_is_told_its_length) {
    g_first.reset(reading::whole);
    g_second.reset(reading::whole);
    EXPECT_EQ(read_envelope(envelope_of({{guid_first, "12345"}, {guid_second, ""}})), outcome::ok);
    EXPECT_EQ(g_first.size_hints, std::vector<size_t>{5});
    // An empty payload still leads to a call, with a hint of 0; the variable is not passed over.
    EXPECT_EQ(g_second.size_hints, std::vector<size_t>{0});
}

TEST(cfg_var_envelope, abort_reaches_the_caller) {
    g_first.reset(reading::whole);
    const std::string bytes = envelope_of({{guid_first, "x"}});
    test_abort abort;
    // Fired before the read begins. Unlike a data error from a variable, an abort must not be
    // swallowed.
    abort.fire();
    stream_reader_memblock_ref reader(bytes.data(), bytes.size());
    EXPECT_THROW(cfg_var_envelope::read_all(&reader, abort), exception_aborted);
}

TEST(cfg_var_envelope, writing_frames_every_variable_in_list_order) {
    g_first.value_to_write = "alpha";
    g_second.value_to_write = "";
    test_abort abort;
    stream_writer_buffer_simple out;
    cfg_var_envelope::write_all(&out, abort);

    std::vector<envelope_record> mine;
    // write_all covers the variables of the whole module, which may include some from other test
    // files, so only the two defined here are picked out, in stream order.
    for (const auto& r : records_of(out.m_buffer))
        if (pfc::guid_equal(r.guid, guid_first) || pfc::guid_equal(r.guid, guid_second)) mine.push_back(r);
    // Fatal, since the lines below index both entries.
    ASSERT_EQ(mine.size(), 2u);
    // the list runs from the last variable constructed
    EXPECT_TRUE(pfc::guid_equal(mine[0].guid, guid_second));
    // An empty value is written as a record of length 0, not left out.
    EXPECT_EQ(mine[0].payload, "");
    EXPECT_TRUE(pfc::guid_equal(mine[1].guid, guid_first));
    EXPECT_EQ(mine[1].payload, "alpha");
}

TEST(cfg_var_envelope, written_envelope_reads_back) {
    // 300 does not fit in one length byte, so the second one is exercised too, and it is more than
    // the 64 byte buffer of set_data_raw holds.
    g_first.value_to_write = std::string(300, 'a');
    // The explicit 3 keeps the zero byte and the c after it; without it the string would end after
    // b.
    g_second.value_to_write = std::string("b\0c", 3);
    test_abort abort;
    stream_writer_buffer_simple out;
    cfg_var_envelope::write_all(&out, abort);

    g_first.reset(reading::whole);
    g_second.reset(reading::whole);
    EXPECT_EQ(read_envelope(std::string(out.m_buffer.begin(), out.m_buffer.end())), outcome::ok);
    EXPECT_EQ(g_first.values_read, values{g_first.value_to_write});
    EXPECT_EQ(g_second.values_read, values{g_second.value_to_write});
}
