// The stored configuration as the host keeps it: per variable a GUID, a length and the value,
// written and read through the client object.
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "config/cfg_service_list.h"
#include "sdk/component_client.h"
#include "test_host.h"

namespace {

// Passes byte strings to the component's client object and checks how the service list is written
// to and read from the stored configuration. client() starts the test host before it asks for that
// object; read() and write() go through it to set_config and get_config. Both work on the one
// global service list, which the fixture empties before and after every test. entry() builds the
// expected bytes by hand, independently of the code under test.
foobar2000_client& client() {
    test_host::start();
    return *foobar2000_get_interface(g_foobar2000_api, GetModuleHandleW(nullptr));
}

// Lowest byte first: 1 becomes 01 00 00 00.
std::string le32(uint32_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF), static_cast<char>((v >> 16) & 0xFF),
            static_cast<char>(v >> 24)};
}

// The list's own GUID, in stored byte order.
const std::string list_guid = "\x1c\x3c\x0c\x3a\xa7\x23\xd9\x4b\x87\xe1\x7f\x2f\xb4\xf7\x03\xae";
const std::string unknown_guid(16, '\x5a');

// The length 8 is given because the literal contains zero bytes; without it the text would end
// after the first byte. The GUID's first three parts are stored low byte first, so 0xA1B2C3D4
// begins with D4. Texts follow their own length, as in le32(1) and "A".
const std::string example_value = std::string("\x01\x00\x00\x00\x02\x00\x00\x00", 8) +
                                  "\xD4\xC3\xB2\xA1\xF6\xE5\xB8\xA7\xC9\xD0\xE1\xF2\xA3\xB4\xC5\xD6" + le32(1) + "A" +
                                  le32(0) + le32(0) + le32(0) + le32(1) + le32(1) + "x" + le32(0) + le32(0);

std::string entry(const std::string& guid, const std::string& value) {
    // The length counts the value alone, without the 16 bytes of GUID and its own four.
    return guid + le32(static_cast<uint32_t>(value.size())) + value;
}

class envelope : public testing::Test {
protected:
    void SetUp() override { cfg_service_properties_list.remove_all(); }
    void TearDown() override { cfg_service_properties_list.remove_all(); }

    static void read(const std::string& bytes) {
        stream_reader_memblock_ref reader(bytes.data(), bytes.size());
        abort_callback_dummy abort;
        client().set_config(&reader, abort);
    }
    static std::string write() {
        stream_writer_buffer_simple writer;
        abort_callback_dummy abort;
        client().get_config(&writer, abort);
        return std::string(writer.m_buffer.begin(), writer.m_buffer.end());
    }
    static void store_example() {
        service_properties r;
        r.guid = {0xA1B2C3D4, 0xE5F6, 0xA7B8, {0xC9, 0xD0, 0xE1, 0xF2, 0xA3, 0xB4, 0xC5, 0xD6}};
        r.label = "A";
        r.grouping_pattern = "x";
        cfg_service_properties_list.add_item(r);
    }
    static bool holds_example() {
        return cfg_service_properties_list.get_count() == 1 &&
               cfg_service_properties_list.get_item(0).label.str() == "A" &&
               cfg_service_properties_list.get_item(0).guid.Data1 == 0xA1B2C3D4;
    }
};

TEST_F(envelope, list_is_written_under_its_guid) {
    store_example();
    EXPECT_EQ(write(), entry(list_guid, example_value));
}

TEST_F(envelope, written_configuration_reads_back) {
    store_example();
    const std::string bytes = write();
    // Emptied so that the example can only come from the bytes read next.
    cfg_service_properties_list.remove_all();
    read(bytes);
    EXPECT_TRUE(holds_example());
}

TEST_F(envelope, unknown_entries_damaged_values_and_a_short_tail_do_not_stop_the_read) {
    // The whole value has 58 bytes. The first 30 reach just past the label "A", which ends at byte
    // 29, and break off inside the next number.
    const std::string damaged = example_value.substr(0, 30);
    // The length in an entry leads to the next one, whatever became of the value. A damaged value
    // leaves the list empty, so the order matters: a good one after it fills the list again, a
    // good one before it is lost.
    const struct {
        const char* what;
        std::string bytes;
        bool example_read;
    } cases[] = {
        {"unknown entry first", entry(unknown_guid, "anything at all") + entry(list_guid, example_value), true},
        {"damaged value, then a good one", entry(list_guid, damaged) + entry(list_guid, example_value), true},
        {"damaged value last", entry(list_guid, example_value) + entry(list_guid, damaged), false},
        {"value with unread bytes behind it", entry(list_guid, example_value + "spare") + entry(unknown_guid, ""),
         true},
        {"short tail", entry(list_guid, example_value) + "\x01\x02\x03", true},
        {"nothing", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Otherwise the record read in the case before would still be there, and the empty input
        // would seem to have delivered it.
        cfg_service_properties_list.remove_all();
        EXPECT_NO_THROW(read(c.bytes));
        EXPECT_EQ(holds_example(), c.example_read);
        if (!c.example_read) {
            EXPECT_EQ(cfg_service_properties_list.get_count(), 0u);
        }
    }
}

TEST_F(envelope, a_count_beyond_memory_reaches_the_host) {
    // The value announces 4294967295 records. Unlike a damaged value, the failed allocation is not
    // swallowed but passes through set_config to the caller.
    EXPECT_THROW(read(entry(list_guid, le32(0xFFFFFFFF) + le32(2))), std::bad_alloc);
    EXPECT_EQ(cfg_service_properties_list.get_count(), 0u);
}

}  // namespace
