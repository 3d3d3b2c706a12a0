#pragma once
// Counts every call of the global operator new in the benchmark process (the
// engine's shared libraries included), so benchmarks can report heap
// allocations per frame beside their times.
#include <cstdint>

namespace benchsupport {

uint64_t AllocationCount();

}  // namespace benchsupport
