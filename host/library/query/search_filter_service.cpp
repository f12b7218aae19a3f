#include "search_filter_service.h"

#include <algorithm>

#include "threads/for_each_block.h"
#include "search_query.h"

namespace {

// Below this many tracks, starting threads costs more than it saves.
constexpr size_t parallel_threshold = 1000;
// Tracks a thread takes at once.
constexpr size_t block_size = 256;

class query_filter : public search_filter {
public:
    explicit query_filter(search_query query) : m_query(std::move(query)) {}

    bool test(const metadb_handle_ptr& track) override { return track.is_valid() && m_query.matches(track); }
    // Tests are independent of each other and the query may be tested from any thread: large
    // lists are shared out to every processor, each flag written by the thread that tests it.
    void test_multi(metadb_handle_list_cref items, bool* matches) override {
        const size_t count = items.get_count();
        const size_t threads = count < parallel_threshold ? 1 : usable_processor_count();
        for_each_block(block_count_of(count, block_size), threads, [&](size_t) {
            return [&, texts = search_query::buffers()](size_t block) mutable {
                for (size_t i = block * block_size; i < std::min(count, (block + 1) * block_size); ++i)
                    matches[i] = items[i].is_valid() && m_query.matches(items[i], texts);
            };
        });
    }

private:
    search_query m_query;
};

}  // namespace

search_filter::ptr search_filter_service::create(const char* query) {
    return fb2k_service_new<query_filter>(search_query(query ? query : ""));
}
