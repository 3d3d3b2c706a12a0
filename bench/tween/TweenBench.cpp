// Cost of running tweens: a manager pass over 1,000 float tweens on live
// targets, beside a plain loop that eases and writes the same floats, and a
// full engine frame carrying them. Every benchmark also reports the heap
// allocations it made per frame (operator new is counted below).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"

namespace {


constexpr float FRAME = 1.0f / 60;

// Objects to animate and the floats their tweens write; the tweens loop
// forever so every frame of the measurement does the same work.
struct TweenScene {
    explicit TweenScene(int count) : values(static_cast<size_t>(count), 0.0f) {
        for (int i = 0; i < count; ++i) {
            engine::GameObject* go = engine::GameObject::Create("Tweened");
            float* value = &values[static_cast<size_t>(i)];
            engine::Tweens::To(
                go, [value] { return *value; }, [value](float v) { *value = v; }, 1.0f, 0.5f + 0.001f * i)
                .SetEase(engine::Ease::OutBounce)
                .SetLoops(-1);
        }
    }
    std::vector<float> values;
};

void ReportPerFrame(benchmark::State& state, int tweens, long allocations) {
    if (tweens > 0)
        state.counters["per_tween"] = benchmark::Counter(
            static_cast<double>(tweens), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void BM_TweenManagerPass(benchmark::State& state) {
    engine::Engine engine{std::make_unique<engine::ManualClock>()};
    const int count = static_cast<int>(state.range(0));
    TweenScene scene(count);
    auto& manager = engine.Extension<engine::TweenManager>();
    uint64_t frame = 1;
    manager.Update(FRAME, FRAME, frame++);  // first pass outside the count
    long before = benchsupport::AllocationCount();
    for (auto _ : state) {
        manager.Update(FRAME, FRAME, frame++);
        benchmark::DoNotOptimize(scene.values.data());
    }
    ReportPerFrame(state, count, benchsupport::AllocationCount() - before);
}
BENCHMARK(BM_TweenManagerPass)->Arg(1000);

// Baseline in the same run: the same eases evaluated and written straight
// into the floats, with no handles, callbacks or liveness checks.
void BM_BaselineDirectEase(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<float> values(static_cast<size_t>(count), 0.0f);
    std::vector<float> elapsed(static_cast<size_t>(count), 0.0f);
    long before = benchsupport::AllocationCount();
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            float duration = 0.5f + 0.001f * i;
            float& e = elapsed[static_cast<size_t>(i)];
            e += FRAME;
            if (e >= duration) e -= duration;
            values[static_cast<size_t>(i)] = engine::Evaluate(engine::Ease::OutBounce, e / duration);
        }
        benchmark::DoNotOptimize(values.data());
    }
    ReportPerFrame(state, count, benchsupport::AllocationCount() - before);
}
BENCHMARK(BM_BaselineDirectEase)->Arg(1000);

// A whole engine frame with the tweens as its only work.
void BM_EngineFrameWithTweens(benchmark::State& state) {
    engine::Engine engine{std::make_unique<engine::ManualClock>()};
    const int count = static_cast<int>(state.range(0));
    TweenScene scene(count);
    engine.StepFrames(1, FRAME);
    long before = benchsupport::AllocationCount();
    for (auto _ : state) engine.StepFrames(1, FRAME);
    ReportPerFrame(state, count, benchsupport::AllocationCount() - before);
}
BENCHMARK(BM_EngineFrameWithTweens)->Arg(0)->Arg(1000);

// Making a tween and running it to its end: what one fade costs the heap.
void BM_TweenCreateAndComplete(benchmark::State& state) {
    engine::Engine engine{std::make_unique<engine::ManualClock>()};
    engine::GameObject* go = engine::GameObject::Create("Tweened");
    auto& manager = engine.Extension<engine::TweenManager>();
    float value = 0;
    int completed = 0;
    uint64_t frame = 1;
    long before = benchsupport::AllocationCount();
    for (auto _ : state) {
        engine::Tweens::To(
            go, [&value] { return value; }, [&value](float v) { value = v; }, 1.0f, 0.0f)
            .OnComplete([&completed] { ++completed; });
        manager.Update(FRAME, FRAME, frame++);
    }
    benchmark::DoNotOptimize(completed);
    state.counters["allocs_per_tween"] =
        static_cast<double>(benchsupport::AllocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TweenCreateAndComplete);

}  // namespace

BENCHMARK_MAIN();
