#pragma once
// Every benchmark links the counting allocator (engine/allocator), so
// benchmarks can report heap allocations per frame beside their times.
#include <cstdint>

#include "engine/base/AllocationCounter.h"

namespace benchsupport {

inline uint64_t AllocationCount() {
    return engine::AllocationCounter::Count();
}

}  // namespace benchsupport
