// The guarded heap that the fuzz tests run under: a block ends right against a page that
// cannot be touched, so the first byte past it faults, and a released block's pages are gone.
#include "guarded_heap.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

DWORD protection_at(const void* address) {
    MEMORY_BASIC_INFORMATION region = {};
    if (!VirtualQuery(address, &region, sizeof region)) return 0;
    return region.State == MEM_COMMIT ? region.Protect : PAGE_NOACCESS;
}

TEST(guarded_heap, the_byte_past_a_block_cannot_be_touched) {
    for (size_t bytes : {0u, 1u, 7u, 4083u, 4084u, 4085u, 4096u, 70000u}) {
        SCOPED_TRACE(bytes);
        auto* block = static_cast<char*>(guarded_heap::allocate(bytes));
        ASSERT_NE(block, nullptr);
        if (bytes > 0) {
            EXPECT_EQ(protection_at(block), DWORD{PAGE_READWRITE});
            EXPECT_EQ(protection_at(block + bytes - 1), DWORD{PAGE_READWRITE});
            block[0] = block[bytes - 1] = 'x';
        }
        EXPECT_EQ(protection_at(block + bytes), DWORD{PAGE_NOACCESS});
        guarded_heap::release(block);
        EXPECT_EQ(protection_at(block), DWORD{PAGE_NOACCESS}) << "a use after release faults";
    }
}

TEST(guarded_heap, blocks_of_the_ordinary_heap_are_released_there) {
    void* block = std::malloc(24);
    guarded_heap::release(block);  // no crash, no leak
}

}  // namespace
