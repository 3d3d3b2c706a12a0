#pragma once
// Heap allocations (calls of the global operator new) since the program
// started. They are counted only in programs linked with the counting
// allocator (the fabula_counting_allocator target: every benchmark, and the
// game and the showcase when built with -DFABULA_COUNT_ALLOCATIONS=ON);
// elsewhere the count is unknown and Active() is false.
#include <atomic>
#include <cstdint>

namespace engine {

class AllocationCounter {
public:
    static bool Active();
    // 0 when not active.
    static uint64_t Count();
    // Called once by the counting allocator, before main.
    static void Attach(const std::atomic<uint64_t>* counter);
};

}  // namespace engine
