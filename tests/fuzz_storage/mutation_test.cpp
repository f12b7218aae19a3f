// Seeded random damage to valid stored lists: every read ends as a read or as damaged data,
// never with a crash, a hang or a failure of another kind; a failed read leaves the list
// empty; a damaged length never makes the reader ask for more memory than the stream can
// justify; what was read is written back and reads again unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "memory_streams.h"
#include "allocation_watch.h"
#include "guarded_heap.h"
#include "soak.h"
#include "stored_list_samples.h"

namespace {

constexpr uint32_t seed = 0x5EED0007;
// Ten times as many under scripts/soak.sh.
const int mutations_per_sample = soaking() ? 200000 : 20000;

class mutator {
public:
    explicit mutator(uint32_t seed) : m_random(seed) {}

    // One to four changes. The record count keeps its value except for the change that sets a
    // small one: a count is trusted by design, and large counts have a test of their own.
    std::string damage(std::string bytes) {
        const int changes = pick(1, 4);
        for (int i = 0; i < changes && bytes.size() > 4; ++i) damage_once(bytes);
        return bytes;
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    size_t position(const std::string& bytes) { return static_cast<size_t>(pick(4, int(bytes.size()) - 1)); }
    char any_byte() { return static_cast<char>(pick(0, 255)); }

    uint32_t interesting_value(const std::string& bytes) {
        const uint32_t size = static_cast<uint32_t>(bytes.size());
        const uint32_t values[] = {0,          1,     0xFF,     0xFFFF,     65535,
                                   65536,      65537, 131072,   0x7FFFFFFF, 0x80000000,
                                   0xFFFFFFFF, size,  size + 1, size - 1,   static_cast<uint32_t>(m_random())};
        return values[pick(0, int(std::size(values)) - 1)];
    }

    void damage_once(std::string& bytes) {
        switch (pick(0, 8)) {
            case 0:
                bytes[position(bytes)] ^= static_cast<char>(1 << pick(0, 7));
                break;
            case 1:
                bytes[position(bytes)] = any_byte();
                break;
            case 2: {
                const size_t at = position(bytes);
                const std::string value = le32(interesting_value(bytes));
                bytes.replace(at, std::min<size_t>(4, bytes.size() - at), value);
                break;
            }
            case 3: {
                std::string inserted(size_t(pick(1, 16)), '\0');
                for (char& c : inserted) c = any_byte();
                bytes.insert(position(bytes), inserted);
                break;
            }
            case 4: {
                const size_t at = position(bytes);
                bytes.erase(at, std::min<size_t>(size_t(pick(1, 16)), bytes.size() - at));
                break;
            }
            case 5:
                bytes.resize(position(bytes));
                break;
            case 6: {
                const size_t from = position(bytes);
                const std::string chunk = bytes.substr(from, size_t(pick(1, 64)));
                bytes.insert(position(bytes), chunk);
                break;
            }
            case 7:
                bytes.replace(0, 4, le32(uint32_t(pick(0, 8))));
                break;
            case 8: {
                const uint32_t versions[] = {0, 1, 2, 3, 7, 0xFFFFFFFF};
                bytes.replace(4, 4, le32(versions[pick(0, 5)]));
                break;
            }
        }
    }

    std::mt19937 m_random;
};

uint32_t stored_count(const std::string& bytes) {
    uint32_t count = 0;
    for (size_t i = 0; i < 4 && i < bytes.size(); ++i) count |= uint32_t(uint8_t(bytes[i])) << (8 * i);
    return count;
}

std::string written_list() {
    memory_writer writer;
    abort_callback_dummy abort;
    const guarded_heap::scope under_test;
    cfg_service_properties_list.get_data_raw(&writer, abort);
    return writer.m_bytes;
}

struct tally {
    int read = 0;
    int data_error = 0;
};

class mutated_streams : public testing::Test {
protected:
    void TearDown() override { cfg_service_properties_list.remove_all(); }
};

// The watch sees the reader's own buffer: a long string's last step asks for the whole string.
TEST_F(mutated_streams, the_allocation_watch_sees_the_readers_buffer) {
    std::vector<service_properties> records = three_services();
    records[0].path = std::string(200000, 'p');
    const std::string bytes = stored_value_of(records);
    allocation_watch watch;
    ASSERT_EQ(read_into_list(bytes), read_outcome::read);
    EXPECT_GE(watch.largest_request(), 200000u);
}

TEST_F(mutated_streams, damage_never_crashes_and_never_allocates_beyond_the_stream) {
    std::vector<service_properties> long_string = three_services();
    long_string[2].grouping_pattern = std::string(70000, 'g');
    const struct {
        const char* name;
        std::string bytes;
    } samples[] = {
        {"three records", stored_value_of(three_services())},
        {"version 1", stored_value_v1_of(three_services())},
        {"a string read in steps", stored_value_of(long_string)},
    };
    mutator damage(seed);
    tally seen;
    for (const auto& sample : samples) {
        SCOPED_TRACE(sample.name);
        for (int i = 0; i < mutations_per_sample; ++i) {
            const std::string bytes = damage.damage(sample.bytes);
            SCOPED_TRACE(testing::Message() << "mutation " << i << " of " << bytes.size() << " bytes");
            cfg_service_properties_list.remove_all();
            cfg_service_properties_list.add_item(service_properties());
            size_t largest;
            read_outcome got;
            {
                allocation_watch watch;
                got = read_into_list(bytes);
                largest = watch.largest_request();
            }
            // a string's buffer never runs more than twice ahead of the bytes that arrived; the
            // records themselves are allocated for the stored count, which is trusted
            const size_t string_bound = std::max<size_t>(65536, 2 * bytes.size());
            const size_t records_bound = stored_count(bytes) * sizeof(service_properties);
            EXPECT_LE(largest, std::max(string_bound, records_bound));
            ASSERT_NE(got, read_outcome::out_of_memory);
            if (got == read_outcome::data_error) {
                ++seen.data_error;
                ASSERT_EQ(cfg_service_properties_list.get_count(), 0u);
                continue;
            }
            ++seen.read;
            ASSERT_EQ(cfg_service_properties_list.get_count(), stored_count(bytes));
            const std::string written = written_list();
            ASSERT_EQ(read_into_list(written), read_outcome::read);
            ASSERT_EQ(written_list(), written);
        }
    }
    // both outcomes must have been reached, or the damage is not reaching the reader
    EXPECT_GT(seen.read, 0);
    EXPECT_GT(seen.data_error, 0);
    std::printf("mutations: %d, read: %d, damaged data: %d\n", seen.read + seen.data_error, seen.read, seen.data_error);
}

// The same damage to the list's value inside the stored configuration, between two other
// values: the damage ends at the value's own length, so the others are always read.
TEST_F(mutated_streams, damage_to_the_list_costs_no_other_value) {
    const std::string intact = stored_value_of(three_services());
    mutator damage(seed + 1);
    int complete = 0;
    for (int i = 0; i < mutations_per_sample; ++i) {
        const std::string value = damage.damage(intact);
        SCOPED_TRACE(testing::Message() << "mutation " << i);
        g_before.value = g_after.value = "stale";
        cfg_service_properties_list.remove_all();
        ASSERT_NO_THROW(give_configuration(configuration_entry(g_before.guid(), "before") +
                                           configuration_entry(list_guid(), value) +
                                           configuration_entry(g_after.guid(), "after")));
        ASSERT_EQ(g_before.value, "before");
        ASSERT_EQ(g_after.value, "after");
        const size_t count = cfg_service_properties_list.get_count();
        ASSERT_TRUE(count == 0 || count == stored_count(value)) << count;
        complete += count != 0;
    }
    std::printf("configurations: %d mutations of the list's value, list complete: %d, empty: %d\n",
                mutations_per_sample, complete, mutations_per_sample - complete);
}

}  // namespace
