#include <gtest/gtest.h>

#include <windows.h>

#include <bit>
#include <optional>
#include <string>

#include "affinity_scope.h"
#include "threads/usable_processors.h"

namespace {

TEST(usable_processor_count, counts_the_affinity_mask_or_else_every_processor_of_the_machine) {
    struct count_case {
        std::optional<uint64_t> mask;  // nullopt: the mask could not be read
        uint32_t machine_processors;
        uint32_t expected;
    } cases[] = {
        {0b1011, 64, 3},
        {0xFFFFFFFF, 8, 32},
        {0x100000003, 8, 2},  // a 32-bit process has the lowest 32 bits only
        // A mask without a processor, as Windows gives a process spanning processor groups,
        // says as little as none.
        {0, 8, 8},
        {0, 96, 96},
        {0x300000000, 8, 8},
        {0, 0, 1},
        {std::nullopt, 6, 6},
        {std::nullopt, 64, 64},
        {std::nullopt, 0, 1},
    };
    for (const count_case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.mask ? std::to_string(*c.mask) : "no mask") << ", "
                                        << c.machine_processors << " processors");
        EXPECT_EQ(usable_processor_count(c.mask, c.machine_processors), c.expected);
    }
}

TEST(usable_processor_count, follows_the_affinity_of_the_process) {
    DWORD_PTR mask = 0, system = 0;
    ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &mask, &system));
    EXPECT_EQ(usable_processor_count(), uint32_t(std::popcount(uint32_t(mask))));
    const affinity_scope one(1);
    ASSERT_TRUE(one.applied());
    // The mask 1 leaves one processor, so a count remembered from the call above would fail here
    // on a machine with more.
    EXPECT_EQ(usable_processor_count(), 1u);
}

}  // namespace
