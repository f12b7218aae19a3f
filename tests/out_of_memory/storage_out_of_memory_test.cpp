// The stored list and the whole stored configuration, read and written with each of their
// requests for memory refused in turn: the out-of-memory failure passes on to the host, the
// list holds either every record or none, and what is written is whole or not written.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "memory_streams.h"
#include "each_allocation_failing.h"
#include "sdk/component_client.h"
#include "stored_list_samples.h"
#include "test_host.h"

namespace {

class stored_list_out_of_memory : public testing::Test {
protected:
    void TearDown() override { cfg_service_properties_list.remove_all(); }

    static void store(const std::vector<service_properties>& records) {
        cfg_service_properties_list.remove_all();
        for (const service_properties& r : records) cfg_service_properties_list.add_item(r);
    }
    static void fill_with_stale_records() { store(std::vector<service_properties>(5)); }

    // The list holds every record or none; what prints the figures.
    static void read_with_each_refusal(const std::vector<service_properties>& records, const char* what);

    // Writing never changes the list; what a pass that completes wrote goes to check_written.
    static failing_campaign writes_with_each_refusal(const std::vector<service_properties>& records,
                                                     const std::function<void(stream_writer&, abort_callback&)>& write,
                                                     const std::function<void(const std::string&)>& check_written) {
        std::string written;
        return fail_each_allocation_in_turn(
            [&] {
                store(records);
                written.clear();
            },
            [&] {
                memory_writer writer;
                abort_callback_dummy abort;
                write(writer, abort);
                written = writer.m_bytes;
            },
            [&](const failing_pass& pass) {
                EXPECT_NE(pass.end, ending::other_failure) << pass.what;
                EXPECT_TRUE(same_records(records));
                if (pass.end == ending::completed) check_written(written);
            });
    }
};

// Three records, and three whose middle one holds a string longer than the reader trusts at
// once (64 KB), which it reads in growing steps.
TEST_F(stored_list_out_of_memory, reading_holds_every_record_or_none) {
    std::vector<service_properties> long_string = three_services();
    long_string[1].filter = std::string(200000, 'f');
    read_with_each_refusal(three_services(), "stored list read");
    read_with_each_refusal(long_string, "stored list with a string of 200,000 bytes read");
}

void stored_list_out_of_memory::read_with_each_refusal(const std::vector<service_properties>& records,
                                                       const char* what) {
    const std::string value = stored_value_of(records);
    const failing_campaign campaign = fail_each_allocation_in_turn(
        fill_with_stale_records,
        [&] {
            stream_reader_memblock_ref reader(value.data(), value.size());
            abort_callback_dummy abort;
            cfg_service_properties_list.set_data_raw(&reader, value.size(), abort);
        },
        [&](const failing_pass& pass) {
            EXPECT_NE(pass.end, ending::other_failure) << pass.what;
            if (pass.end == ending::completed) {
                EXPECT_TRUE(same_records(records));
            } else {
                EXPECT_EQ(cfg_service_properties_list.get_count(), 0u);
            }
        });
    EXPECT_GT(campaign.refused, 0u);
    std::printf("%s: %llu requests refused in turn, %llu ended out of memory\n", what,
                static_cast<unsigned long long>(campaign.refused),
                static_cast<unsigned long long>(campaign.out_of_memory));
}

TEST_F(stored_list_out_of_memory, writing_leaves_the_list_as_it_was) {
    const std::vector<service_properties> records = three_services();
    const std::string value = stored_value_of(records);
    const failing_campaign campaign = writes_with_each_refusal(
        records,
        [](stream_writer& writer, abort_callback& abort) { cfg_service_properties_list.get_data_raw(&writer, abort); },
        [&](const std::string& written) { EXPECT_EQ(written, value); });
    std::printf("stored list write: %llu requests refused in turn\n",
                static_cast<unsigned long long>(campaign.refused));
}

// The list between two other values of the component: the host reads and writes them all
// through the component's client, as it does at start and at exit.
TEST_F(stored_list_out_of_memory, the_whole_configuration_read_and_written) {
    test_host::start();
    foobar2000_client* client = foobar2000_get_interface(g_foobar2000_api, GetModuleHandleW(nullptr));
    const std::vector<service_properties> records = three_services();
    const std::string list_entry = configuration_entry(list_guid(), stored_value_of(records));
    const std::string configuration =
        configuration_entry(g_before.guid(), "before") + list_entry + configuration_entry(g_after.guid(), "after");
    const failing_campaign reads = fail_each_allocation_in_turn(
        [&] {
            fill_with_stale_records();
            g_before.value = g_after.value = "stale";
        },
        [&] {
            stream_reader_memblock_ref reader(configuration.data(), configuration.size());
            abort_callback_dummy abort;
            client->set_config(&reader, abort);
        },
        [&](const failing_pass& pass) {
            EXPECT_NE(pass.end, ending::other_failure) << pass.what;
            // A failure before the list's value is reached leaves the list as it was.
            const size_t count = cfg_service_properties_list.get_count();
            EXPECT_TRUE(count == 0 || same_records(records) || same_records(std::vector<service_properties>(5)))
                << count << " records";
            if (pass.end == ending::completed) {
                EXPECT_TRUE(same_records(records));
                EXPECT_EQ(g_before.value, "before");
                EXPECT_EQ(g_after.value, "after");
            }
        });

    g_before.value = "before";
    g_after.value = "after";
    const failing_campaign writes = writes_with_each_refusal(
        records, [&](stream_writer& writer, abort_callback& abort) { client->get_config(&writer, abort); },
        [&](const std::string& written) { EXPECT_NE(written.find(list_entry), std::string::npos); });
    g_before.value.clear();
    g_after.value.clear();
    std::printf("configuration: read %llu, written %llu requests refused in turn\n",
                static_cast<unsigned long long>(reads.refused), static_cast<unsigned long long>(writes.refused));
}

}  // namespace
