#pragma once
// Splitting a frame around the renderer. The Renderer draws in
// FramePhase::Render and extensions take their phases in the order they were
// made, so a RenderStart made just before the Renderer and a RenderEnd made
// just after it stamp the time and the allocation count around its work:
//
//   auto& before = engine.Extension<benchsupport::RenderStart>();
//   auto& renderer = engine.Extension<engine::Renderer>();
//   auto& after = engine.Extension<benchsupport::RenderEnd>();
//   ... step a frame: render = after.time - before.time, the rest is update+layout
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "engine/runtime/Engine.h"

namespace benchsupport {

using Clock = std::chrono::steady_clock;

template <int Which>
class RenderMark final : public engine::EngineExtension {
public:
    void OnFramePhase(engine::FramePhase phase) override {
        if (phase != engine::FramePhase::Render) return;
        time = Clock::now();
        allocations = AllocationCount();
    }
    Clock::time_point time;
    uint64_t allocations = 0;
};
using RenderStart = RenderMark<0>;
using RenderEnd = RenderMark<1>;

inline double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

inline double Microseconds(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

// Reorders `values`.
inline double Median(std::vector<double>& values) {
    if (values.empty()) return 0;
    auto mid = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), mid, values.end());
    return *mid;
}

}  // namespace benchsupport
