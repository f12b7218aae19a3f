// Reload requests: the base metadata I/O answers its extension; each request returns at once,
// is recorded and printed, and its notification comes on the main thread.
#include <gtest/gtest.h>

#include <string>

#include "host_process.h"
#include "host_runtime.h"
#include "test_host.h"

namespace {

// Gives tracks 0 to 3 in row order, the header not counted. Track 2 has an empty location, and
// track 3 has " | " in its path, the same characters that separate locations in a printed request.
const char* const library_text =
    "location\tartist\n"
    "file://C:\\Music\\A\\01.flac\tAlpha\n"
    "file://C:\\Music\\A\\02.flac\tAlpha\n"
    "\tNobody\n"
    "file://C:\\Music\\B | C\\01.flac\tBeta\n";

// One entry for each completion, so comparing a whole vector also checks that the notification
// came exactly once.
struct notify_record {
    std::vector<unsigned> codes;
    std::vector<DWORD> threads;
};

// Holds a plain reference to the record, so the test's record must outlive the notification; the
// test waits for idle before its record goes out of scope.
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

// Finds the one base service in the registry, then asks it for its v2 extension; requests go
// through that extension, not through a service of its own in the registry.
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
        test_host::set_library(library_text);
        // Whatever was printed or recorded up to here is dropped, so each test compares only its
        // own requests.
        test_host::take_events();
        test_host::take_reload_requests();
    }
};

TEST_F(metadb_io_test, requests_are_recorded_and_printed_one_line_each_in_order) {
    auto io = metadata_io_v2();
    io->load_info_async(test_host::tracks({0, 1}), metadb_io::load_info_force, test_host::main_window(),
                        metadb_io_v2::op_flag_background, nullptr);
    io->load_info_async(test_host::tracks({2, 3}), metadb_io::load_info_default, nullptr, 0, nullptr);
    // Each line holds the track count, then the locations joined by " | ". For tracks 2 and 3 the
    // first location is empty, which leaves two spaces after "2:", and the separator inside "B |
    // C" is printed as it stands. The lines are taken before any wait, so they must exist by the
    // time the calls return.
    EXPECT_EQ(test_host::take_events(), (std::vector<std::string>{
                                            "reload: 2: file://C:\\Music\\A\\01.flac | file://C:\\Music\\A\\02.flac",
                                            "reload: 2:  | file://C:\\Music\\B | C\\01.flac",
                                        }));
    auto requests = test_host::take_reload_requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].locations,
              (std::vector<std::string>{"file://C:\\Music\\A\\01.flac", "file://C:\\Music\\A\\02.flac"}));
    // The recorded numbers are the constants passed above: load_info_force is 1,
    // op_flag_background is 2 and load_info_default is 0.
    EXPECT_EQ(requests[0].load_type, 1u);
    EXPECT_EQ(requests[0].op_flags, 2u);
    EXPECT_TRUE(requests[0].parent_is_main_window);
    EXPECT_FALSE(requests[0].has_notify);
    EXPECT_EQ(requests[1].load_type, 0u);
    EXPECT_FALSE(requests[1].parent_is_main_window);
    // Lets the work that the requests left for the main thread finish inside this test, not in the
    // next one.
    test_host::wait_idle();
}

TEST_F(metadb_io_test, notification_comes_on_the_main_thread_after_the_request_returned) {
    auto io = metadata_io_v2();
    notify_record record;
    // The 2 is the value of op_flag_background. The notification object is handed over without a
    // reference kept here.
    io->load_info_async(test_host::tracks({0}), metadb_io::load_info_force, test_host::main_window(), 2,
                        fb2k_service_new<recording_notify>(record));
    EXPECT_TRUE(record.codes.empty()) << "the request returns before the info is read";
    // The request counts as pending until the main thread has handled it, so busy changes only
    // across the wait.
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

namespace {

// Formats the track through a compiled script, so it gives the value the track holds at this
// moment; calling it before and after a reload shows when the fields change.
std::string artist_of(const metadb_handle_ptr& track) {
    titleformat_object::ptr script;
    EXPECT_TRUE(test_host::runtime().registry().all_of<titleformat_compiler>().at(0)->compile(script, "%artist%"));
    pfc::string8 out;
    EXPECT_TRUE(track->format_title(nullptr, out, script, nullptr));
    return out.str();
}

TEST_F(metadb_io_test, a_load_request_re_reads_the_fields_from_the_library_file) {
    const scratch_folder scratch;
    const std::string file = scratch.write("library.tsv", "location\tartist\nfile://C:\\a.flac\tAlpha\n");
    test_host::runtime().library().load_file(file);
    const metadb_handle_ptr track = test_host::runtime().library().track(0);
    ASSERT_EQ(artist_of(track), "Alpha");

    // Replaces the text under the name that was loaded. The location stays the same and only the
    // artist changes, so the handle taken earlier still stands for this row.
    scratch.write("library.tsv", "location\tartist\nfile://C:\\a.flac\tGamma\n");
    metadb_handle_list_t request;
    request.add_item(track);
    metadata_io_v2()->load_info_async(request, metadb_io::load_info_force, test_host::main_window(), 2, nullptr);
    EXPECT_EQ(artist_of(track), "Alpha") << "read on the main thread, after the request returned";
    test_host::wait_idle();
    // The handle is the one from before the reload: its fields are renewed in place, with no new
    // lookup in the library.
    EXPECT_EQ(artist_of(track), "Gamma");
    EXPECT_TRUE(test_host::take_failures().empty());
}

}  // namespace
