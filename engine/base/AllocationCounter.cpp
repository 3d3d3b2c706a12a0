/*
 * Reads a count owned elsewhere through a pointer that stays null until Attach publishes it with a
 * release store, paired with the acquire loads.
 */
#include "engine/base/AllocationCounter.h"

namespace engine {

namespace {
// Constant-initialised, so an Attach during static initialisation is not overwritten.
std::atomic<const std::atomic<uint64_t>*> g_counter{nullptr};
}  // namespace

bool AllocationCounter::Active() {
    return g_counter.load(std::memory_order_acquire) != nullptr;
}

uint64_t AllocationCounter::Count() {
    const std::atomic<uint64_t>* counter = g_counter.load(std::memory_order_acquire);
    return counter ? counter->load(std::memory_order_relaxed) : 0;
}

void AllocationCounter::Attach(const std::atomic<uint64_t>* counter) {
    g_counter.store(counter, std::memory_order_release);
}

}  // namespace engine
