// The global operator new and delete of the test programs that link this folder.
#include "replaced_allocator.h"

#include <cstdlib>
#include <new>

#include "failed_request_site.h"
#include "guarded_heap.h"

namespace {

// The planned failure is asked first, so it strikes whichever heap would serve. malloc may answer
// null for 0 bytes, which would pass for a failure, so 1 is asked instead.
void* serve(size_t bytes) noexcept {
    if (allocation_failure_due()) return nullptr;
    if (guarded_heap::guarding()) return guarded_heap::allocate(bytes);
    return std::malloc(bytes ? bytes : 1);
}

// The watch notes the size before serving, so refused requests count too. A failure is noted here,
// before any throw, while the requesting frames are still on the stack.
void* allocate(size_t bytes) noexcept {
    allocation_watch_note(bytes);
    void* block = serve(bytes);
    if (!block) note_failed_request(bytes);
    return block;
}

void* allocate_or_throw(size_t bytes) {
    if (void* block = allocate(bytes)) return block;
    throw std::bad_alloc();
}

// Asks enabled, not guarding, because a guarded block may be deleted after its scope has closed.
void release(void* block) noexcept {
    if (guarded_heap::enabled())
        guarded_heap::release(block);
    else
        std::free(block);
}

}  // namespace

void* operator new(size_t bytes) { return allocate_or_throw(bytes); }
void* operator new[](size_t bytes) { return allocate_or_throw(bytes); }
void* operator new(size_t bytes, const std::nothrow_t&) noexcept { return allocate(bytes); }
void* operator new[](size_t bytes, const std::nothrow_t&) noexcept { return allocate(bytes); }
void operator delete(void* block) noexcept { release(block); }
void operator delete[](void* block) noexcept { release(block); }
// The size is not needed: a guarded block's header holds its own.
void operator delete(void* block, size_t) noexcept { release(block); }
void operator delete[](void* block, size_t) noexcept { release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { release(block); }
