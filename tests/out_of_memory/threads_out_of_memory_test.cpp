// Work shared out to threads, with each request for memory refused in turn while the helper
// threads start and while they work: the threads themselves, the sort of a large selection and
// the host's filter of one. The failure reaches the caller and no helper outlives its owner (a
// thread left running when its owner unwinds ends the program).
#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

#include "each_allocation_failing.h"
#include "run_fixture.h"
#include "sdk/search_filter.h"
#include "soak.h"
#include "test_host.h"
#include "threads/for_each_block.h"
#include "titleformat_script.h"

namespace {

// Above the threshold from which the sort and the filter share their work out; the soak's also
// above the 4,096 neighbours that one thread of the sort's check takes at once.
size_t large_selection() { return soaking() ? 5000 : 1200; }

void print_campaign(const char* what, const failing_campaign& campaign) {
    std::printf("%s: %llu requests refused in turn; %llu passes passed std::bad_alloc to the caller\n", what,
                static_cast<unsigned long long>(campaign.refused),
                static_cast<unsigned long long>(campaign.out_of_memory));
}

TEST(threads_out_of_memory, a_failure_while_helpers_start_reaches_the_caller) {
    for (const size_t thread_count : {2u, 3u, 8u}) {
        SCOPED_TRACE(testing::Message() << thread_count << " threads");
        const size_t blocks = 4 * thread_count;
        std::unique_ptr<std::atomic<size_t>[]> runs;
        const failing_campaign campaign = fail_each_allocation_in_turn(
            [&] { runs = std::make_unique<std::atomic<size_t>[]>(blocks); },
            [&] {
                block_threads threads(thread_count);
                threads.run(blocks, [&](size_t) { return [&](size_t block) { ++runs[block]; }; });
            },
            [&](const failing_pass& pass) {
                EXPECT_NE(pass.end, ending::other_failure) << pass.what;
                for (size_t block = 0; block < blocks; ++block)
                    EXPECT_EQ(runs[block].load(), pass.end == ending::completed ? 1u : 0u) << "block " << block;
            });
        print_campaign(("block_threads(" + std::to_string(thread_count) + ")").c_str(), campaign);
    }
}

class large_selection_out_of_memory : public testing::Test {
protected:
    void SetUp() override {
        test_host::set_library(album_library(large_selection()));
        m_tracks = test_host::all_tracks();
    }

    metadb_handle_list_t m_tracks;
};

TEST_F(large_selection_out_of_memory, the_sort_completes_or_leaves_the_list_as_it_was) {
    // Album 1200 first, so that a completed sort changes the whole list.
    metadb_handle_list_t reversed;
    for (size_t i = m_tracks.get_count(); i-- > 0;) reversed.add_item(m_tracks[i]);
    const titleformat_object::ptr script = compile_titleformat("%album%");
    metadb_handle_list_t list;
    const failing_campaign campaign = fail_each_allocation_in_turn(
        [&] { list = reversed; }, [&] { list.sort_by_format(script, nullptr); },
        [&](const failing_pass& pass) {
            EXPECT_NE(pass.end, ending::other_failure) << pass.what;
            const metadb_handle_list_t& expected = pass.end == ending::completed ? m_tracks : reversed;
            ASSERT_EQ(list.get_count(), expected.get_count());
            for (size_t i = 0; i < list.get_count(); ++i) ASSERT_EQ(list[i].get_ptr(), expected[i].get_ptr()) << i;
        });
    print_campaign(("sort of " + std::to_string(m_tracks.get_count()) + " tracks").c_str(), campaign);
}

TEST_F(large_selection_out_of_memory, the_host_filter_completes_or_passes_the_failure_on) {
    const search_filter::ptr filter = standard_api_create_t<search_filter_manager>()->create("album HAS 7");
    std::unique_ptr<bool[]> matches;
    const failing_campaign campaign = fail_each_allocation_in_turn(
        [&] { matches = std::make_unique<bool[]>(m_tracks.get_count()); },
        [&] { filter->test_multi(m_tracks, matches.get()); },
        [&](const failing_pass& pass) {
            EXPECT_NE(pass.end, ending::other_failure) << pass.what;
            if (pass.end != ending::completed) return;
            for (size_t album = 1; album <= m_tracks.get_count(); ++album)
                ASSERT_EQ(matches[album - 1], std::to_string(album).find('7') != std::string::npos) << album;
        });
    print_campaign(("host filter of " + std::to_string(m_tracks.get_count()) + " tracks").c_str(), campaign);
}

}  // namespace
