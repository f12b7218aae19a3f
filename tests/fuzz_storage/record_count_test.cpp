// Stored record counts that no memory can hold: the read fails as out of memory, the list is
// left empty, and the host that loads such a configuration stops without crashing and without
// overwriting the stored file.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <new>

#include "memory_streams.h"
#include "host_process.h"
#include "stored_list_samples.h"

namespace {

const uint32_t counts_beyond_memory[] = {0x7FFFFFFF, 0xFFFFFFFF, 0x80000000, 0x10000000, 0x01000000};

std::string value_with_count(uint32_t count) { return le32(count) + stored_value_of(three_services()).substr(4); }

class record_count : public testing::Test {
protected:
    void SetUp() override { cfg_service_properties_list.add_item(service_properties()); }
    void TearDown() override { cfg_service_properties_list.remove_all(); }
};

void print_counts(const char* how) {
    std::printf("record counts beyond memory, %s: %zu\n", how, std::size(counts_beyond_memory));
}

TEST_F(record_count, beyond_memory_fails_and_leaves_the_list_empty) {
    print_counts("read directly");
    for (uint32_t count : counts_beyond_memory) {
        SCOPED_TRACE(count);
        cfg_service_properties_list.add_item(service_properties());
        EXPECT_EQ(read_into_list(value_with_count(count)), read_outcome::out_of_memory);
        EXPECT_EQ(cfg_service_properties_list.get_count(), 0u);
    }
}

// Out of memory is no data failure: it ends the reading of the whole configuration and reaches
// the host; what was read before it stays.
TEST_F(record_count, beyond_memory_inside_the_configuration_reaches_the_host) {
    print_counts("inside the configuration");
    for (uint32_t count : counts_beyond_memory) {
        SCOPED_TRACE(count);
        g_before.value.clear();
        EXPECT_THROW(give_configuration(configuration_entry(g_before.guid(), "before") +
                                        configuration_entry(list_guid(), value_with_count(count))),
                     std::bad_alloc);
        EXPECT_EQ(g_before.value, "before");
        EXPECT_EQ(cfg_service_properties_list.get_count(), 0u);
    }
}

// A count that memory can hold is trusted: the records are made, then the data runs out.
TEST_F(record_count, large_but_possible_fails_as_damaged_data) {
    EXPECT_EQ(read_into_list(value_with_count(0x00100000)), read_outcome::data_error);
    EXPECT_EQ(cfg_service_properties_list.get_count(), 0u);
}

TEST_F(record_count, host_keeps_a_stored_file_it_cannot_read) {
    for (uint32_t count : {0x7FFFFFFFu, 0xFFFFFFFFu}) {
        SCOPED_TRACE(count);
        scratch_folder scratch;
        const std::string stored = configuration_entry(list_guid(), value_with_count(count));
        scratch.write("config.bin", stored);
        const host_run run = run_host({"--profile", scratch.path(), "menu"});
        EXPECT_EQ(run.exit_code, 2u);
        ASSERT_EQ(run.err.size(), 1u);
        EXPECT_NE(run.err[0].find("config.bin cannot be read"), std::string::npos) << run.err[0];
        EXPECT_EQ(scratch.read("config.bin"), stored);
    }
}

// The same host, given the intact value, shows the three services: the damage above was the
// only reason it stopped.
TEST_F(record_count, host_reads_the_intact_value) {
    scratch_folder scratch;
    scratch.write("config.bin", configuration_entry(list_guid(), stored_value_of(three_services())));
    const host_run run = run_host({"--profile", scratch.path(), "menu"});
    EXPECT_EQ(run.exit_code, 0u);
    std::string shown;
    for (const std::string& line : run.out) shown += line + "\n";
    EXPECT_NE(shown.find("Encode"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Zw\xC3\xB6lf"), std::string::npos) << shown;
}

}  // namespace
