// Repeated handles leave a list; the first of each stays where it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/metadb_handle.h"

namespace {

class named_location : public playable_location {
public:
    explicit named_location(std::string name) : m_name(std::move(name)) {}
    // The pointer leads into m_name, so it is good only while this location lives.
    const char* get_path() const override { return m_name.c_str(); }
    uint32_t get_subsong() const override { return 0; }

private:
    std::string m_name;
};

// A handle that only has an identity and a name: the list operations look at nothing else.
class named_track : public metadb_handle {
public:
    explicit named_track(std::string name) : m_location(std::move(name)) {}
    const playable_location& get_location() const override { return m_location; }
    bool format_title(titleformat_hook*, pfc::string_base&, const titleformat_object::ptr&,
                      titleformat_text_filter*) override {
        return false;
    }

private:
    named_location m_location;
};

// Joins the names in list order with nothing between them, so one string shows both which tracks
// are left and their order. An empty handle has no track to ask for a path and shows as "-".
std::string names(const metadb_handle_list_t& list) {
    std::string out;
    for (const auto& track : list) out += track.is_valid() ? track->get_path() : "-";
    return out;
}

}  // namespace

TEST(metadb_handle_list, remove_duplicates_keeps_first_occurrences_in_order) {
    const metadb_handle_ptr a = fb2k_service_new<named_track>("a");
    const metadb_handle_ptr b = fb2k_service_new<named_track>("b");
    const metadb_handle_ptr c = fb2k_service_new<named_track>("c");
    // In the row b, a, b, other_a, a the second b and the last a go but other_a stays, giving
    // "baa": handles are compared by identity, not by name.
    const metadb_handle_ptr other_a = fb2k_service_new<named_track>("a");  // same name, other track
    struct row {
        std::vector<metadb_handle_ptr> tracks;
        std::string after;
    };
    const row rows[] = {
        {{}, ""},
        {{a}, "a"},
        {{a, a}, "a"},
        {{a, a, a}, "a"},
        {{a, b, a, c, b, a}, "abc"},
        {{c, b, a}, "cba"},
        {{b, a, b, other_a, a}, "baa"},
        {{{}, a, {}, b, {}, a}, "-ab"},  // an empty handle is one more handle, kept the first time
    };
    for (const row& r : rows) {
        metadb_handle_list_t list;
        for (const auto& track : r.tracks) list.add_item(track);
        list.remove_duplicates();
        EXPECT_EQ(names(list), r.after);
    }
}

TEST(metadb_handle_list, remove_duplicates_on_a_large_list) {
    std::vector<metadb_handle_ptr> distinct;
    // The comma ends each name, so that tracks 1 and 12 ("1,12,") can't read like 11 and 2
    // ("11,2,").
    for (int i = 0; i < 500; ++i) distinct.push_back(fb2k_service_new<named_track>(std::to_string(i) + ","));
    metadb_handle_list_t list, expected;
    // 7 and 500 share no factor, so each round adds every track once, starting one track further
    // on: 10000 entries, 20 of each track.
    for (int round = 0; round < 20; ++round)
        for (size_t i = 0; i < distinct.size(); ++i) list.add_item(distinct[(i * 7 + round) % distinct.size()]);
    // Round 0 already holds every track, so its order is what must remain: 0, 7, 14 up to 497,
    // then 4.
    for (size_t i = 0; i < distinct.size(); ++i) expected.add_item(distinct[(i * 7) % distinct.size()]);
    list.remove_duplicates();
    EXPECT_EQ(names(list), names(expected));
}
