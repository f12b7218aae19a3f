#include "track_key_index.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Keys added without room reserved for them: the table grows several times on the way, and
// every row is found by its key afterwards; a key added again answers the row that has it.
TEST(track_key_index, rows_are_found_by_their_keys_across_the_table_growing) {
    std::vector<std::pair<std::string, uint32_t>> keys;
    for (uint32_t i = 0; i < 5000; ++i) keys.emplace_back("file://C:\\M\\" + std::to_string(i / 4) + ".cue", i % 4);
    const auto key_of = [&](size_t row) {
        return std::pair<std::string_view, uint32_t>{keys[row].first, keys[row].second};
    };
    track_key_index index;
    for (size_t row = 0; row < keys.size(); ++row) {
        const auto earlier = index.add(track_key_index::hash(keys[row].first, keys[row].second), row,
                                       [&](size_t other) { return key_of(other) == key_of(row); });
        ASSERT_FALSE(earlier) << row;
    }
    size_t lost = 0;
    for (size_t row = 0; row < keys.size(); ++row)
        if (index.find(keys[row].first, keys[row].second, key_of) != row) ++lost;
    EXPECT_EQ(lost, 0u);
    keys.emplace_back(keys[1234]);
    const size_t again = keys.size() - 1;
    EXPECT_EQ(index.add(track_key_index::hash(keys[again].first, keys[again].second), again,
                        [&](size_t other) { return key_of(other) == key_of(again); }),
              std::optional<size_t>(1234));
    EXPECT_EQ(index.find("file://C:\\M\\none.cue", 0, key_of), std::nullopt);
}

}  // namespace
