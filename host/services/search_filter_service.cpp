/*
 * Turns query text into a filter object that owns the parsed query and matches tracks against it
 * one by one; a null query is parsed as empty text.
 */
#include "search_filter_service.h"

#include "search_query.h"

namespace {

class query_filter : public search_filter {
public:
    explicit query_filter(search_query query) : m_query(std::move(query)) {}

    bool test(const metadb_handle_ptr& track) override { return track.is_valid() && m_query.matches(track); }
    // matches needs room for one result per item.
    void test_multi(metadb_handle_list_cref items, bool* matches) override {
        for (size_t i = 0; i < items.get_count(); ++i) matches[i] = test(items[i]);
    }

private:
    search_query m_query;
};

}  // namespace

search_filter::ptr search_filter_service::create(const char* query) {
    return fb2k_service_new<query_filter>(search_query(query ? query : ""));
}
