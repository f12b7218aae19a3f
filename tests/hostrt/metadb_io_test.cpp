// Reload requests: the base metadata I/O answers its extension; each request returns at once,
// is recorded and printed, and its notification comes on the main thread.
#include <gtest/gtest.h>

#include <string>

#include "host_runtime.h"
#include "test_host.h"

namespace {

// A track of its own, so that these tests need no library file.
class fixed_track : public metadb_handle, private playable_location {
public:
    explicit fixed_track(std::string path) : m_path(std::move(path)) {}
    const playable_location& get_location() const override { return *this; }
    bool format_title(titleformat_hook*, pfc::string_base&, const titleformat_object::ptr&,
                      titleformat_text_filter*) override {
        return false;
    }

private:
    const char* get_path() const override { return m_path.c_str(); }
    uint32_t get_subsong() const override { return 0; }
    std::string m_path;
};

metadb_handle_list_t tracks_at(std::initializer_list<const char*> paths) {
    metadb_handle_list_t out;
    for (const char* path : paths) out.add_item(fb2k_service_new<fixed_track>(path));
    return out;
}

struct notify_record {
    std::vector<unsigned> codes;
    std::vector<DWORD> threads;
};

class recording_notify : public metadb_io_callback_notify {
public:
    explicit recording_notify(notify_record& record) : m_record(record) {}
    void on_completion(unsigned code) override {
        m_record.codes.push_back(code);
        m_record.threads.push_back(GetCurrentThreadId());
    }

private:
    notify_record& m_record;
};

metadb_io_v2::ptr metadata_io_v2() {
    auto bases = test_host::runtime().registry().all_of<metadb_io>();
    EXPECT_EQ(bases.size(), 1u);
    metadb_io_v2::ptr extension;
    EXPECT_TRUE(bases.at(0).service_query_t(extension));
    return extension;
}

class metadb_io_test : public testing::Test {
protected:
    void SetUp() override {
        test_host::start();
        test_host::take_events();
        test_host::take_reload_requests();
    }
};

TEST_F(metadb_io_test, requests_are_recorded_and_printed_one_line_each_in_order) {
    auto io = metadata_io_v2();
    io->load_info_async(tracks_at({"file://C:\\Music\\A\\01.flac", "file://C:\\Music\\A\\02.flac"}),
                        metadb_io::load_info_force, test_host::main_window(), metadb_io_v2::op_flag_background,
                        nullptr);
    io->load_info_async(tracks_at({"", "file://C:\\Music\\B | C\\01.flac"}), metadb_io::load_info_default, nullptr, 0,
                        nullptr);
    EXPECT_EQ(test_host::take_events(), (std::vector<std::string>{
                                            "reload: 2: file://C:\\Music\\A\\01.flac | file://C:\\Music\\A\\02.flac",
                                            "reload: 2:  | file://C:\\Music\\B | C\\01.flac",
                                        }));
    auto requests = test_host::take_reload_requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].locations,
              (std::vector<std::string>{"file://C:\\Music\\A\\01.flac", "file://C:\\Music\\A\\02.flac"}));
    EXPECT_EQ(requests[0].load_type, 1u);
    EXPECT_EQ(requests[0].op_flags, 2u);
    EXPECT_TRUE(requests[0].parent_is_main_window);
    EXPECT_FALSE(requests[0].has_notify);
    EXPECT_EQ(requests[1].load_type, 0u);
    EXPECT_FALSE(requests[1].parent_is_main_window);
    test_host::wait_idle();
}

TEST_F(metadb_io_test, notification_comes_on_the_main_thread_after_the_request_returned) {
    auto io = metadata_io_v2();
    notify_record record;
    io->load_info_async(tracks_at({"file://C:\\x.flac"}), metadb_io::load_info_force, test_host::main_window(), 2,
                        fb2k_service_new<recording_notify>(record));
    EXPECT_TRUE(record.codes.empty()) << "the request returns before the info is read";
    EXPECT_TRUE(io->is_busy());
    test_host::wait_idle();
    EXPECT_FALSE(io->is_busy());
    EXPECT_EQ(record.codes, std::vector<unsigned>{metadb_io_reloader::load_completed});
    EXPECT_EQ(record.threads, std::vector<DWORD>{GetCurrentThreadId()});
    auto requests = test_host::take_reload_requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].has_notify);
}

}  // namespace
