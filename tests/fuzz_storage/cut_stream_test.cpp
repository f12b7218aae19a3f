// A stored list cut short at every byte: the read fails as damaged data, the list is left
// empty (records read before the cut included), and the values around it in the stored
// configuration are still read.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>

#include "memory_streams.h"
#include "guarded_heap.h"
#include "stored_list_samples.h"

namespace {

void fill_with_stale_records() {
    cfg_service_properties_list.remove_all();
    for (int i = 0; i < 5; ++i) cfg_service_properties_list.add_item(service_properties());
}

class cut_stream : public testing::Test {
protected:
    void TearDown() override { cfg_service_properties_list.remove_all(); }
};

TEST_F(cut_stream, every_cut_of_three_records_leaves_the_list_empty) {
    const std::vector<service_properties> records = three_services();
    std::vector<service_properties> records_without_reload = records;
    for (service_properties& r : records_without_reload) r.reload_info = 0;
    const struct {
        const char* version;
        std::string whole;
        const std::vector<service_properties>& read_back;
    } cases[] = {
        {"2", stored_value_of(records), records},
        {"1", stored_value_v1_of(records), records_without_reload},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        std::printf("version %s: %u bytes, cut at every offset\n", c.version, unsigned(c.whole.size()));
        for (size_t cut = 0; cut < c.whole.size(); ++cut) {
            SCOPED_TRACE(cut);
            fill_with_stale_records();
            const guarded_heap::scope under_test;
            memory_reader reader(c.whole.substr(0, cut));
            abort_callback_dummy abort;
            EXPECT_THROW(cfg_service_properties_list.set_data_raw(&reader, cut, abort), exception_io_data_truncation);
            ASSERT_EQ(cfg_service_properties_list.get_count(), 0u);
        }
        fill_with_stale_records();
        ASSERT_EQ(read_into_list(c.whole), read_outcome::read);
        EXPECT_TRUE(same_records(c.read_back));
    }
}

// The cut value stands between two others in the stored configuration; its entry's length
// says where it ends, so the value behind it is found as if nothing had happened.
TEST_F(cut_stream, a_cut_list_inside_the_configuration_costs_no_other_value) {
    const std::string whole = stored_value_of(three_services());
    std::printf("inside the configuration: %zu bytes, %zu cuts\n", whole.size(), whole.size() + 1);
    for (size_t cut = 0; cut <= whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        fill_with_stale_records();
        g_before.value = g_after.value = "stale";
        EXPECT_NO_THROW(give_configuration(configuration_entry(g_before.guid(), "before") +
                                           configuration_entry(list_guid(), whole.substr(0, cut)) +
                                           configuration_entry(g_after.guid(), "after \xE2\x82\xAC")));
        EXPECT_EQ(g_before.value, "before");
        EXPECT_EQ(g_after.value, "after \xE2\x82\xAC");
        ASSERT_EQ(cfg_service_properties_list.get_count(), cut == whole.size() ? 3u : 0u);
    }
    EXPECT_TRUE(same_records(three_services()));
}

// A string longer than what is read at once, cut around the steps of its reading.
TEST_F(cut_stream, a_long_string_cut_around_its_reading_steps) {
    std::vector<service_properties> records = three_services();
    const size_t text_length = 200000;
    records[1].filter = std::string(text_length, 'f');
    const std::string whole = stored_value_of(records);
    const size_t text_start = whole.find(std::string(16, 'f'));
    const size_t cuts_into_text[] = {0, 1, 65535, 65536, 65537, 131071, 131072, 131073, 199999, 200000};
    std::printf("a string of %zu bytes: %zu cuts\n", text_length, std::size(cuts_into_text));
    for (size_t into_text : cuts_into_text) {
        SCOPED_TRACE(into_text);
        fill_with_stale_records();
        const size_t cut = text_start + into_text;
        const read_outcome got = read_into_list(whole.substr(0, cut));
        EXPECT_EQ(got, read_outcome::data_error);
        EXPECT_EQ(cfg_service_properties_list.get_count(), 0u);
    }
    EXPECT_EQ(read_into_list(whole), read_outcome::read);
    EXPECT_TRUE(same_records(records));
}

}  // namespace
