// The host layer's hash and open table: values are found by is_it among those their hash meets,
// whichever slots probing reaches, across the table growing; make runs only for what is added.
#include "pfc/open_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "pfc/small_hash.h"

namespace {

// A value is a number plus one (0 is a free slot); its hash is what the test gives it.
struct numbered {
    uint32_t number_after = 0;
    uint32_t hash = 0;
    bool operator==(const numbered&) const = default;
};
struct hash_of_numbered {
    uint32_t operator()(const numbered& value) const { return value.hash; }
};
using numbered_table = pfc::open_table<numbered, hash_of_numbered>;

// Its product with the placement's multiplier is all ones: the last slot of a table of any size,
// so that values which share it fill the table across its end.
constexpr uint32_t last_slot_hash = 0xF174D0AFu;

std::pair<numbered, bool> add(numbered_table& table, uint32_t number, uint32_t hash, int& made) {
    return table.find_or_add(
        hash, [&](const numbered& here) { return here.number_after == number + 1; },
        [&] {
            ++made;
            return numbered{number + 1, hash};
        });
}

const numbered* find(const numbered_table& table, uint32_t number, uint32_t hash) {
    return table.find(hash, [&](const numbered& here) { return here.number_after == number + 1; });
}

TEST(open_table, values_are_found_whatever_their_hashes_share_and_however_often_it_grew) {
    struct row {
        const char* what;
        uint32_t (*hash_of)(uint32_t number);
        bool reserved;
    };
    const row rows[] = {
        {"distinct hashes, growing", [](uint32_t n) { return pfc::small_hash(std::to_string(n)); }, false},
        {"distinct hashes, room reserved", [](uint32_t n) { return pfc::small_hash(std::to_string(n)); }, true},
        {"one hash for all, placed in the last slot", [](uint32_t) { return last_slot_hash; }, false},
        {"addresses of objects side by side", [](uint32_t n) { return 0x00A41000u + 24 * n; }, false},
        {"three hashes for all", [](uint32_t n) { return n % 3; }, true},
    };
    constexpr uint32_t count = 700;  // past the smallest table and most of the way through the next sizes
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        numbered_table table;
        if (r.reserved) table.reserve(count);
        int made = 0;
        for (uint32_t n = 0; n < count; ++n) ASSERT_TRUE(add(table, n, r.hash_of(n), made).second) << n;
        EXPECT_EQ(made, static_cast<int>(count));
        uint32_t lost = 0;
        for (uint32_t n = 0; n < count; ++n) {
            const numbered* found = find(table, n, r.hash_of(n));
            if (!found || found->number_after != n + 1) ++lost;
        }
        EXPECT_EQ(lost, 0u);
        EXPECT_EQ(find(table, count, r.hash_of(count)), nullptr);
        const auto [again, added] = add(table, 123, r.hash_of(123), made);
        EXPECT_FALSE(added);
        EXPECT_EQ(again.number_after, 124u);
        EXPECT_EQ(made, static_cast<int>(count));  // make is not called for a value found
    }
}

TEST(open_table, an_empty_table_finds_nothing_and_a_failed_make_adds_nothing) {
    numbered_table table;
    EXPECT_EQ(find(table, 0, last_slot_hash), nullptr);
    table.prefetch(last_slot_hash);  // nothing to read yet
    int made = 0;
    for (uint32_t n = 0; n < 100; ++n) add(table, n, last_slot_hash, made);
    const auto is_100 = [](const numbered& here) { return here.number_after == 101; };
    EXPECT_THROW(table.find_or_add(last_slot_hash, is_100, []() -> numbered { throw std::runtime_error("no room"); }),
                 std::runtime_error);
    EXPECT_EQ(find(table, 100, last_slot_hash), nullptr);
    EXPECT_TRUE(add(table, 100, last_slot_hash, made).second);
    EXPECT_NE(find(table, 100, last_slot_hash), nullptr);
}

// Texts that differ in one byte anywhere, or only in length or number, hash apart: a hash that
// missed some bytes would give every key of a library's folder one long probing run.
TEST(small_hash, every_byte_the_length_and_the_number_count) {
    std::vector<uint32_t> seen;
    for (size_t length = 0; length <= 20; ++length) {
        const std::string text(length, 'a');
        seen.push_back(pfc::small_hash(text));
        seen.push_back(pfc::small_hash(text, 1));
        for (size_t at = 0; at < length; ++at) {
            std::string changed = text;
            changed[at] = 'b';
            seen.push_back(pfc::small_hash(changed));
        }
    }
    const size_t texts = seen.size();
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(static_cast<size_t>(std::unique(seen.begin(), seen.end()) - seen.begin()), texts) << "distinct hashes";
    EXPECT_EQ(pfc::small_hash({}), pfc::small_hash(""));  // a view of no text may have no data
}

}  // namespace
