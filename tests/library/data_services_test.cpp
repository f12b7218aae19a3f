/*
 * Checks the services that register_data_services puts into a registry: title formatting, search
 * filters, file locations and random numbers. The first two tests create a test_registry, register
 * into it and then reach the services through global lookups, so registration has to come before
 * the first lookup. The random-number tests go round the registry and construct
 * random_number_service directly, which lets one instance be shared by several threads and two be
 * compared with each other.
 */
#include "data_services.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "scoped_host_api.h"
#include "random_number_service.h"
#include "sdk/filesystem.h"
#include "sdk/genrand.h"
#include "sdk/search_filter.h"
#include "sdk/titleformat.h"

namespace {

TEST(data_services, each_service_is_registered_once) {
    test_registry registry;
    register_data_services(*registry);
    titleformat_object::ptr script;
    EXPECT_TRUE(standard_api_create_t<titleformat_compiler>()->compile(script, "%title%"));
    EXPECT_TRUE(standard_api_create_t<search_filter_manager>()->create("ALL").is_valid());
    EXPECT_TRUE(standard_api_create_t<filesystem>().is_valid());
    EXPECT_TRUE(standard_api_create_t<genrand_service>().is_valid());
}

TEST(data_services, file_locations_show_as_windows_paths) {
    test_registry registry;
    register_data_services(*registry);
    struct path_case {
        const char* location;
        bool ours;
        const char* display;
    };
    const path_case cases[] = {
        {"file://C:\\Music\\A\\01.flac", true, "C:\\Music\\A\\01.flac"},
        {"FILE://D:\\x y\\b.mp3", true, "D:\\x y\\b.mp3"},
        {"file://", true, ""},
        {"http://radio.example/stream", false, "http://radio.example/stream"},
        {"C:\\plain.flac", false, "C:\\plain.flac"},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(filesystem::g_get_interface(c.location).is_valid(), c.ours) << c.location;
        // Starts with other text, so a display path that was never written, even an empty one,
        // would be noticed.
        pfc::string8 shown = "old";
        filesystem::g_get_display_path(c.location, shown);
        EXPECT_EQ(shown.str(), c.display) << c.location;
    }
}

TEST(data_services, random_numbers_stay_below_the_bound_on_every_thread) {
    service_impl_single_t<random_number_service> random_numbers;
    // Each thread writes only its own element of these vectors, so they need no lock; the checks
    // wait until all threads are joined.
    std::vector<int> out_of_range(4, 0);
    std::vector<std::set<uint32_t>> seen(4);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < out_of_range.size(); ++t) {
        threads.emplace_back([&, t] {
            for (uint32_t i = 0; i < 5000; ++i) {
                // Runs through 1 to 7: i = 0 gives 1 and i = 6 gives 7. In 5000 rounds each thread
                // draws 714 times below 7, enough to expect every value from 0 to 6.
                const uint32_t bound = 1 + i % 7;
                const uint32_t value = random_numbers.genrand(bound);
                if (value >= bound) ++out_of_range[t];
                if (bound == 7) seen[t].insert(value);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (size_t t = 0; t < seen.size(); ++t) {
        EXPECT_EQ(out_of_range[t], 0);
        EXPECT_EQ(seen[t], (std::set<uint32_t>{0, 1, 2, 3, 4, 5, 6}));
    }
    // No number lies below 0, so that bound is a case of its own and answers 0.
    EXPECT_EQ(random_numbers.genrand(0), 0u);
    EXPECT_EQ(random_numbers.genrand(1), 0u);
}

TEST(data_services, random_numbers_repeat_for_a_seed_and_differ_between_starts) {
    const auto draws = [](genrand_service& source) {
        std::vector<uint32_t> out;
        // A bound this large leaves almost the whole 32-bit range, so two unrelated runs of eight
        // draws practically never match.
        for (int i = 0; i < 8; ++i) out.push_back(source.genrand(0xFFFFFFFFu));
        return out;
    };
    service_impl_single_t<random_number_service> first, second;
    EXPECT_NE(draws(first), draws(second));
    // Both have already drawn eight numbers from different starts; after the same seed that no
    // longer matters and the next eight agree.
    first.seed(42);
    second.seed(42);
    EXPECT_EQ(draws(first), draws(second));
}

}  // namespace
