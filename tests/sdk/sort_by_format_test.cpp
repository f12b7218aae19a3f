// Sorting the host's tracks by a pattern: the same order on one thread or many, $rand, the
// caller's hook, and tracks that cannot be formatted.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data_services.h"
#include "scoped_host_api.h"
#include "track_library.h"

namespace {

// Track i: location file://C:\m\<i>.flac, artist "Artist <i * 37 % 50>", every 97th unreadable.
constexpr size_t track_count = 3000;
size_t artist_of(size_t i) { return i * 37 % 50; }
bool unreadable(size_t i) { return i % 97 == 5; }

std::string location_of(size_t i) { return "file://C:\\m\\" + std::to_string(i) + ".flac"; }

std::string library_text() {
    std::string tsv = "location\tartist\tunreadable\n";
    for (size_t i = 0; i < track_count; ++i)
        tsv += location_of(i) + "\tArtist " + std::to_string(artist_of(i)) + "\t" + (unreadable(i) ? "1" : "0") + "\n";
    return tsv;
}

std::vector<std::string> locations(const metadb_handle_list_t& list) {
    std::vector<std::string> out;
    for (const auto& track : list) out.push_back(track->get_path());
    return out;
}

// Restricts the process to some of its processors for one scope.
class scoped_affinity {
public:
    explicit scoped_affinity(DWORD_PTR keep) {
        DWORD_PTR system = 0;
        GetProcessAffinityMask(GetCurrentProcess(), &m_previous, &system);
        SetProcessAffinityMask(GetCurrentProcess(), m_previous & keep);
    }
    ~scoped_affinity() { SetProcessAffinityMask(GetCurrentProcess(), m_previous); }
    scoped_affinity(const scoped_affinity&) = delete;
    scoped_affinity& operator=(const scoped_affinity&) = delete;

private:
    DWORD_PTR m_previous = 0;
};

class sort_by_format_test : public testing::Test {
protected:
    void SetUp() override {
        register_data_services(*registry);
        library.load_text(library_text());
    }

    titleformat_object::ptr compile(const char* pattern) {
        titleformat_object::ptr script;
        EXPECT_TRUE(standard_api_create_t<titleformat_compiler>()->compile(script, pattern)) << pattern;
        return script;
    }

    std::vector<std::string> sorted(const char* pattern, titleformat_hook* hook = nullptr) {
        metadb_handle_list_t list = library.all();
        list.sort_by_format(compile(pattern), hook);
        return locations(list);
    }

    test_registry registry;
    track_library library;
};

// A function of the caller's that weighs a text; read-only, so any thread may call it.
class weight_hook : public titleformat_hook {
public:
    explicit weight_hook(std::map<std::string, std::string> weights) : m_weights(std::move(weights)) {}
    bool process_field(titleformat_text_out*, const char*, size_t, bool&) override { return false; }
    bool process_function(titleformat_text_out* out, const char* name, size_t length,
                          titleformat_hook_function_params* params, bool& found) override {
        if (!pfc::stricmp_ascii_equal(name, length, "weigh") || params->get_param_count() != 1) return false;
        const char* text;
        size_t text_length;
        params->get_param(0, text, text_length);
        const auto weight = m_weights.find(std::string(text, text_length));
        const std::string value = weight == m_weights.end() ? "0" : weight->second;
        out->write(titleformat_inputtypes_generic, value.c_str(), value.size());
        found = true;
        return true;
    }

private:
    std::map<std::string, std::string> m_weights;
};

// The locations in stable ascending order of rank; unreadable tracks (empty keys) first.
template <class rank_of>
std::vector<std::string> expected_order(rank_of rank) {
    std::vector<size_t> rows(track_count);
    for (size_t i = 0; i < track_count; ++i) rows[i] = i;
    std::stable_sort(rows.begin(), rows.end(), [&](size_t a, size_t b) {
        const size_t ka = unreadable(a) ? 0 : rank(a) + 1, kb = unreadable(b) ? 0 : rank(b) + 1;
        return ka < kb;
    });
    std::vector<std::string> out;
    for (size_t i : rows) out.push_back(location_of(i));
    return out;
}

}  // namespace

TEST_F(sort_by_format_test, same_stable_natural_order_on_one_thread_or_many) {
    // Artist 9 before Artist 10: natural order
    const std::vector<std::string> expected = expected_order(artist_of);
    for (DWORD_PTR processors : {DWORD_PTR{1}, ~DWORD_PTR{0}}) {
        scoped_affinity affinity(processors);
        EXPECT_EQ(sorted("%artist%"), expected) << "processor mask " << processors;
    }
}

TEST_F(sort_by_format_test, rand_is_offered_and_random) {
    // every readable track with the same key keeps its place
    const std::vector<std::string> equal_keys = expected_order([](size_t) { return 0; });
    EXPECT_EQ(sorted("$rand(1)"), equal_keys);

    const std::vector<std::string> first = sorted("$rand()");
    const std::vector<std::string> second = sorted("$RAND(2)");
    for (const auto* order : {&first, &second}) {
        EXPECT_NE(*order, equal_keys);
        EXPECT_EQ(order->size(), track_count);
        EXPECT_EQ(std::set<std::string>(order->begin(), order->end()).size(), track_count);
    }
    EXPECT_NE(sorted("$rand()"), first);
}

TEST_F(sort_by_format_test, caller_hook_supplies_the_rest_alongside_rand) {
    // the artists weighed in reverse: Artist 49 weighs 51, Artist 0 weighs 100
    std::map<std::string, std::string> weights;
    for (size_t k = 0; k < 50; ++k) weights["Artist " + std::to_string(k)] = std::to_string(100 - k);
    weight_hook hook(weights);
    EXPECT_EQ(sorted("$weigh(%artist%)$rand(1)", &hook), expected_order([](size_t i) { return 100 - artist_of(i); }));
}
