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

// The frames a benchmark steps one by one, each split around the renderer: the
// update (and layout) is the frame less the renderer's work, in time and in heap
// allocations. Reserve keeps the lists from allocating while frames are measured.
class FrameSamples {
public:
    explicit FrameSamples(size_t capacity = 1 << 16) {
        update.reserve(capacity);
        render.reserve(capacity);
    }

    // Steps one frame through `step` and records it.
    template <class Step>
    void Measure(Step&& step, const RenderStart& before, const RenderEnd& after) {
        const uint64_t allocations = AllocationCount();
        const Clock::time_point start = Clock::now();
        step();
        const Clock::time_point end = Clock::now();
        const uint64_t rendering = after.allocations - before.allocations;
        renderAllocations += rendering;
        updateAllocations += (AllocationCount() - allocations) - rendering;
        ++frames;
        if (update.size() == update.capacity()) return;
        update.push_back(std::chrono::duration<double, std::micro>((before.time - start) + (end - after.time)).count());
        render.push_back(std::chrono::duration<double, std::micro>(after.time - before.time).count());
    }

    std::vector<double> update, render;  // µs a frame
    uint64_t updateAllocations = 0, renderAllocations = 0;
    uint64_t frames = 0;
};

}  // namespace benchsupport
