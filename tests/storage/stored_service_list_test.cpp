// The stored form of the service list, read and written through the list's own
// configuration-variable operations.
#include <gtest/gtest.h>

#include <new>
#include <optional>

#include "allocation_watch.h"
#include "config/cfg_service_list.h"
#include "memory_streams.h"
#include "sdk/guid.h"

namespace {

// In order: count 1, version 2, the 16 GUID bytes, label length 1 and "A", path length 0,
// minimize_window 0, wait_process 0, thread_count 1, pattern length 1 and "x", filter length 0,
// reload_info 0. Numbers take four bytes, lowest first.
constexpr const char* example_hex =
    "01 00 00 00 02 00 00 00 D4 C3 B2 A1 F6 E5 B8 A7 C9 D0 E1 F2 A3 B4 C5 D6 01 00 00 00 41 00 00 00 00 00 00 00 "
    "00 00 00 00 00 01 00 00 00 01 00 00 00 78 00 00 00 00 00 00 00 00";

// The first three parts are stored lowest byte first, so 0xA1B2C3D4 becomes D4 C3 B2 A1; the last
// eight bytes keep their order.
constexpr GUID example_guid = {0xA1B2C3D4, 0xE5F6, 0xA7B8, {0xC9, 0xD0, 0xE1, 0xF2, 0xA3, 0xB4, 0xC5, 0xD6}};

// The fields not set here rely on the defaults of service_properties, which must match the example
// bytes: thread_count 1, the others zero or empty.
service_properties example_record() {
    service_properties r;
    r.guid = example_guid;
    r.label = "A";
    r.grouping_pattern = "x";
    return r;
}

// One record in its stored parts, built apart from the list's own writer so that tests can damage
// or vary it. With these defaults it takes 64 bytes, or 60 without reload_info.
struct record_fields {
    std::string guid_bytes = std::string(16, '\x11');
    std::string label = "label";
    std::string path = "path";
    uint32_t minimize_window = 0;
    uint32_t wait_process = 0;
    uint32_t thread_count = 1;
    std::string grouping_pattern = "%album%";
    std::string filter;
    std::optional<uint32_t> reload_info = 0;  // absent in streams of version 0 and 1
};

// The order of the terms is the stored format itself. Moving one would shift what the reader takes
// for the fields after it.
std::string stored(const record_fields& f) {
    std::string out = f.guid_bytes + stored_string(f.label) + stored_string(f.path) + le32(f.minimize_window) +
                      le32(f.wait_process) + le32(f.thread_count) + stored_string(f.grouping_pattern) +
                      stored_string(f.filter);
    if (f.reload_info) out += le32(*f.reload_info);
    return out;
}

std::string header(uint32_t count, uint32_t version) { return le32(count) + le32(version); }

// The tests share one global list, so it is emptied before and after each of them; otherwise
// records would leak from one test into the next.
class stored_service_list : public testing::Test {
protected:
    void SetUp() override { list().remove_all(); }
    void TearDown() override { list().remove_all(); }
    static cfg_service_list& list() { return cfg_service_properties_list; }

    static void fill_with_labels(std::initializer_list<const char*> labels) {
        list().remove_all();
        for (const char* label : labels) {
            service_properties r;
            r.label = label;
            list().add_item(r);
        }
    }
    // The size argument is 0 whatever the stream holds, so reading must go by the count and the
    // lengths in the stream.
    static void read(memory_reader& reader, abort_callback& abort) { list().set_data_raw(&reader, 0, abort); }
    static void read(const std::string& bytes) {
        memory_reader reader(bytes);
        abort_callback_dummy abort;
        read(reader, abort);
    }
    static std::string write() {
        memory_writer writer;
        abort_callback_dummy abort;
        list().get_data_raw(&writer, abort);
        return writer.m_bytes;
    }
};

void expect_same_record(const service_properties& actual, const service_properties& expected) {
    EXPECT_TRUE(pfc::guid_equal(actual.guid, expected.guid));
    EXPECT_EQ(actual.label.str(), expected.label.str());
    EXPECT_EQ(actual.path.str(), expected.path.str());
    EXPECT_EQ(actual.minimize_window, expected.minimize_window);
    EXPECT_EQ(actual.wait_process, expected.wait_process);
    EXPECT_EQ(actual.thread_count, expected.thread_count);
    EXPECT_EQ(actual.grouping_pattern.str(), expected.grouping_pattern.str());
    EXPECT_EQ(actual.filter.str(), expected.filter.str());
    EXPECT_EQ(actual.reload_info, expected.reload_info);
}

TEST_F(stored_service_list, example_record_is_written_as_its_58_bytes) {
    list().add_item(example_record());
    EXPECT_EQ(write(), bytes_from_hex(example_hex));
}

TEST_F(stored_service_list, example_bytes_read_into_the_example_record) {
    // Three records are put in first, so the read has to replace the list and not add to it.
    fill_with_labels({"one", "two", "three"});
    read(bytes_from_hex(example_hex));
    ASSERT_EQ(list().get_count(), 1u);
    expect_same_record(list().get_item(0), example_record());
}

TEST_F(stored_service_list, empty_list_is_eight_bytes_both_ways) {
    const std::string empty = bytes_from_hex("00 00 00 00 02 00 00 00");
    EXPECT_EQ(write(), empty);
    fill_with_labels({"stale"});
    read(empty);
    EXPECT_EQ(list().get_count(), 0u);
}

// Older streams lack reload_info; newer versions are read as version 2. Two records make
// sure that each record ends where its version says.
TEST_F(stored_service_list, every_version_reads_into_the_same_records) {
    const struct {
        uint32_t version;
        bool has_reload_info;
    } cases[] = {{0, false}, {1, false}, {2, true}, {7, true}, {0xFFFFFFFF, true}};
    // The two GUIDs differ, so a second record read from the wrong place shows in Data1 as well as
    // in the label.
    record_fields first, second;
    first.label = "first";
    second.label = "second";
    second.guid_bytes = std::string(16, '\x22');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        first.reload_info = second.reload_info = c.has_reload_info ? std::optional<uint32_t>(0) : std::nullopt;
        // records already in the list are overwritten, reload_info included
        fill_with_labels({"old", "old"});
        // Set to 1 so that a stream without the field must bring it back to 0; a reader that
        // merely skipped it would leave the 1.
        for (size_t i = 0; i < 2; ++i) list().get_item_ref(i).reload_info = 1;
        read(header(2, c.version) + stored(first) + stored(second));
        ASSERT_EQ(list().get_count(), 2u);
        EXPECT_EQ(list().get_item(0).label.str(), "first");
        EXPECT_EQ(list().get_item(1).label.str(), "second");
        EXPECT_EQ(list().get_item(1).guid.Data1, 0x22222222u);
        EXPECT_EQ(list().get_item(0).reload_info, 0u);
        EXPECT_EQ(list().get_item(1).reload_info, 0u);
    }
}

TEST_F(stored_service_list, version_1_stream_is_written_back_as_version_2) {
    std::string v1 = bytes_from_hex(example_hex);
    // Byte 4 is the lowest byte of the version. Dropping the last four bytes removes reload_info,
    // which leaves a 54-byte version 1 stream. Writing it back must restore the field as 0 and the
    // version as 2.
    v1[4] = 1;
    v1.resize(v1.size() - 4);
    read(v1);
    EXPECT_EQ(write(), bytes_from_hex(example_hex));
}

TEST_F(stored_service_list, values_are_kept_as_stored) {
    record_fields f;
    f.guid_bytes = bytes_from_hex("00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F");
    f.label = "Zw\xC3\xB6lf | \"quoted\"";
    f.path = "C:\\Tools\\tool.exe %path_group%";
    // Flags are not reduced to 0 or 1: a 7 and a 0xFFFFFFFF must come back from write() just as
    // they were.
    f.minimize_window = 7;
    f.wait_process = 0xFFFFFFFF;
    f.thread_count = 1000;
    f.filter = "genre HAS rock";
    f.reload_info = 7;
    const std::string bytes = header(1, 2) + stored(f);
    read(bytes);
    const service_properties& r = list().get_item(0);
    // The stored bytes 00 01 02 03 are read lowest first, which gives 0x03020100.
    EXPECT_EQ(r.guid.Data1, 0x03020100u);
    EXPECT_EQ(r.guid.Data2, 0x0504);
    EXPECT_EQ(r.guid.Data3, 0x0706);
    EXPECT_EQ(r.guid.Data4[7], 0x0F);
    EXPECT_EQ(r.minimize_window, 7u);
    EXPECT_EQ(r.wait_process, 0xFFFFFFFFu);
    EXPECT_EQ(r.thread_count, 1000u);
    EXPECT_EQ(r.reload_info, 7u);
    EXPECT_EQ(write(), bytes);
}

TEST_F(stored_service_list, resize_keeps_the_stored_count) {
    // The list starts longer than the stored count, shorter, empty and of equal length, so both
    // shrinking and growing are covered.
    const struct {
        std::initializer_list<const char*> before;
        uint32_t stored_count;
    } cases[] = {{{"a", "b", "c"}, 1}, {{"a"}, 3}, {{}, 2}, {{"a", "b"}, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored_count);
        fill_with_labels(c.before);
        std::string bytes = header(c.stored_count, 2);
        for (uint32_t i = 0; i < c.stored_count; ++i) {
            record_fields f;
            f.label = "stored " + std::to_string(i);
            bytes += stored(f);
        }
        read(bytes);
        ASSERT_EQ(list().get_count(), c.stored_count);
        for (uint32_t i = 0; i < c.stored_count; ++i)
            EXPECT_EQ(list().get_item(i).label.str(), "stored " + std::to_string(i));
    }
}

TEST_F(stored_service_list, value_ends_at_its_first_zero_byte) {
    record_fields f;
    // The explicit length keeps the zero byte and what follows it, so the stored length is 5
    // although the value read is "ab".
    f.label = std::string("ab\0cd", 5);
    f.path = std::string("\0hidden", 7);
    read(header(1, 2) + stored(f));
    EXPECT_EQ(list().get_item(0).label.str(), "ab");
    EXPECT_EQ(list().get_item(0).path.str(), "");
    // A later field that reads correctly shows that the hidden bytes were consumed, not taken for
    // the next length.
    EXPECT_EQ(list().get_item(0).grouping_pattern.str(), "%album%");
}

TEST_F(stored_service_list, bytes_after_the_last_record_are_not_read) {
    // The reader has to stop after the one record that the count promises and leave the other 14
    // bytes in the stream.
    memory_reader reader(bytes_from_hex(example_hex) + "trailing bytes");
    abort_callback_dummy abort;
    read(reader, abort);
    ASSERT_EQ(list().get_count(), 1u);
    EXPECT_EQ(reader.remaining(), std::string("trailing bytes").size());
}

TEST_F(stored_service_list, long_strings_survive_a_round_trip) {
    record_fields f;
    // Both lengths need more than 16 bits: cut to 16, 65536 would become 0.
    f.path = std::string(200000, 'p');
    f.filter = std::string(65536, 'f');
    const std::string bytes = header(1, 2) + stored(f);
    read(bytes);
    EXPECT_EQ(list().get_item(0).path.get_length(), 200000u);
    EXPECT_EQ(write(), bytes);
}

// Whatever goes wrong, the list ends empty, records read before the failure included.
TEST_F(stored_service_list, a_stream_that_ends_early_leaves_the_list_empty) {
    record_fields f;
    const std::string record = stored(f);
    const std::string three = header(3, 2) + record + record + record;
    // Cuts are counted from the start of the stream: 8 bytes of header, then 64 for each record.
    // In the second record, 18 is the GUID and half of the label's length, and 22 is the GUID, the
    // whole length and two letters of "label".
    const struct {
        const char* what;
        size_t cut_at;
    } cases[] = {
        {"no bytes", 0},
        {"count only", 4},
        {"inside the version", 6},
        {"header only", 8},
        {"inside the first guid", 8 + 10},
        {"inside the second record's label length", 8 + record.size() + 18},
        {"inside the second record's label", 8 + record.size() + 22},
        {"inside the second record's reload_info", 8 + 2 * record.size() - 2},
        {"before the third record", 8 + 2 * record.size()},
        {"one byte short", three.size() - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A record from before the read must vanish too, so a failed read does not bring back the
        // old contents.
        fill_with_labels({"kept?"});
        EXPECT_THROW(read(three.substr(0, c.cut_at)), exception_io_data_truncation);
        EXPECT_EQ(list().get_count(), 0u);
    }
}

TEST_F(stored_service_list, a_damaged_string_length_fails_without_taking_it_whole) {
    record_fields f;
    std::string bytes = header(1, 2) + stored(f);
    // The label's length follows the 8-byte header and the 16-byte GUID, so it starts at byte 24.
    // It now claims almost 4 GiB from a stream that holds only a few dozen bytes more; the failure
    // must be a truncated stream, not exhausted memory.
    bytes.replace(16 + 8, 4, le32(0xFFFFFFF0));  // the label's length
    fill_with_labels({"kept?"});
    EXPECT_THROW(read(bytes), exception_io_data_truncation);
    EXPECT_EQ(list().get_count(), 0u);
}

TEST_F(stored_service_list, a_count_beyond_memory_fails_as_out_of_memory) {
    // The stream holds one whole record in both cases, so the failure must come from the count and
    // not from missing bytes.
    for (uint32_t count : {0xFFFFFFFFu, 0x00FFFFFFu}) {
        SCOPED_TRACE(count);
        fill_with_labels({"kept?"});
        EXPECT_THROW(read(header(count, 2) + stored(record_fields())), std::bad_alloc);
        EXPECT_EQ(list().get_count(), 0u);
    }
}

TEST_F(stored_service_list, a_large_count_that_the_stream_cannot_back_gives_its_storage_back) {
    fill_with_labels({"kept?"});
    // Storage for 100,000 records can be had, unlike in the test above, so the first record is
    // read and the failure comes when the stream runs out at the second.
    EXPECT_THROW(read(header(100'000, 2) + stored(record_fields())), exception_io_data_truncation);
    EXPECT_EQ(list().get_count(), 0u);
    // A list that had kept the storage would take the next record without asking for any.
    const allocation_watch watch;
    list().add_item(service_properties());
    // The watch starts after the failed read, so the request it sees belongs to add_item. Asking
    // for at least one record's size means that the list had no room left over.
    EXPECT_GE(watch.largest_request(), sizeof(service_properties));
}

TEST_F(stored_service_list, abort_reaches_the_stream_and_empties_the_list) {
    fill_with_labels({"kept?"});
    // The bytes are the valid example, so only the abort can make this read fail.
    memory_reader reader(bytes_from_hex(example_hex));
    abort_callback_fired abort;
    EXPECT_THROW(read(reader, abort), exception_aborted);
    EXPECT_EQ(list().get_count(), 0u);

    memory_writer writer;
    // The failed read emptied the list, so a record is added to give the writer something to store
    // before it meets the same abort.
    list().add_item(example_record());
    EXPECT_THROW(list().get_data_raw(&writer, abort), exception_aborted);
}

}  // namespace
