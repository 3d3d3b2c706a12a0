// The global operator new and delete, counting every allocation for
// engine::AllocationCounter. Linked into a program as objects (never through
// a shared library of its own), so the program's definitions replace the
// standard ones for every library it loads.
#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/base/AllocationCounter.h"

namespace {

constinit std::atomic<uint64_t> g_allocations{0};

void* CountedAllocation(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

const bool g_attached = (engine::AllocationCounter::Attach(&g_allocations), true);

}  // namespace

// The replaced operators pair malloc with free on purpose; GCC cannot see that
// they belong together and flags the free as mismatched.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
    return CountedAllocation(size);
}
void* operator new[](std::size_t size) {
    return CountedAllocation(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
