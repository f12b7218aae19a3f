#include "guarded_heap.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace guarded_heap {

namespace {

constexpr size_t page = 4096;
constexpr uint32_t magic = 0x6A7D0C15;

// Stands right before the block, inside the region's accessible pages. The block ends at the
// guard page whatever its size, so the header may stand at any address: it is copied in and
// out, never accessed in place.
struct block_header {
    uint32_t magic_and_base;  // magic ^ base: a malloc block is not taken for one of ours
    void* base;
    size_t bytes;
};

enum class mode : int { unknown, off, on };
std::atomic<mode> chosen{mode::unknown};
std::atomic<long> live{0};
std::atomic<int> open_scopes{0};

mode choose() noexcept {
    char value[8] = {};
    const DWORD length = GetEnvironmentVariableA("VELMARIN_GUARDED_HEAP", value, sizeof value);
    // Only the exact value 1 turns the heap on: an unset variable gives length 0, and a longer
    // value gives a greater length.
    return length == 1 && value[0] == '1' ? mode::on : mode::off;
}

bool read_header(void* block, block_header& header) noexcept {
    const auto address = reinterpret_cast<uintptr_t>(block);
    const auto* stored = reinterpret_cast<const char*>(address - sizeof(block_header));
    // A block of ours ends at a page boundary and its header names its own region.
    MEMORY_BASIC_INFORMATION region = {};
    if (!VirtualQuery(stored, &region, sizeof region) || region.State != MEM_COMMIT || region.Type != MEM_PRIVATE ||
        !(region.Protect & PAGE_READWRITE))
        return false;
    std::memcpy(&header, stored, sizeof header);
    if (header.magic_and_base != (magic ^ static_cast<uint32_t>(reinterpret_cast<uintptr_t>(header.base))))
        return false;
    return header.base == region.AllocationBase && (address + header.bytes) % page == 0;
}

}  // namespace

bool enabled() noexcept {
    mode m = chosen.load(std::memory_order_relaxed);
    if (m == mode::unknown) {
        m = choose();
        chosen.store(m);
    }
    return m == mode::on;
}

scope::scope() noexcept { ++open_scopes; }
scope::~scope() { --open_scopes; }

bool guarding() noexcept { return open_scopes.load(std::memory_order_relaxed) > 0 && enabled(); }

void* allocate(size_t bytes) noexcept {
    const size_t usable = (bytes + sizeof(block_header) + page - 1) / page * page;
    if (usable < bytes) return nullptr;
    void* base = VirtualAlloc(nullptr, usable + page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!base) return nullptr;
    DWORD previous = 0;
    auto* guard = static_cast<char*>(base) + usable;
    if (!VirtualProtect(guard, page, PAGE_NOACCESS, &previous)) {
        VirtualFree(base, 0, MEM_RELEASE);
        return nullptr;
    }
    char* block = guard - bytes;
    const block_header header = {magic ^ static_cast<uint32_t>(reinterpret_cast<uintptr_t>(base)), base, bytes};
    std::memcpy(block - sizeof header, &header, sizeof header);
    ++live;
    return block;
}

void release(void* block) noexcept {
    if (!block) return;
    block_header header;
    if (!read_header(block, header)) {
        std::free(block);
        return;
    }
    --live;
    VirtualFree(header.base, 0, MEM_RELEASE);
}

long live_blocks() noexcept { return live.load(); }

}  // namespace guarded_heap
