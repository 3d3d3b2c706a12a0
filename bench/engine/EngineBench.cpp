// Frame overhead, waiting routines, template instantiation: the engine's hot paths.
#include <benchmark/benchmark.h>


#include <atomic>
#include <cstdlib>
#include <new>

#include "bench/support/AllocationCounter.h"
#include "engine/base/Format.h"
#include "engine/resources/Template.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"

namespace {


// The override does nothing, so a frame's time is what the engine spends to reach each component.
class Empty : public engine::Component {
protected:
    void Update() override {}
};

class Waiter : public engine::Component {
public:
    engine::Routine Wait() {
        // At 1/30 s a frame, 3600 s is 108000 frames, so a routine stays suspended through the
        // frames before that. The endless loop makes it wait again after waking instead of
        // finishing.
        for (;;) co_await engine::WaitForSeconds(3600.0f);
    }
};

void BM_EmptyUpdate(benchmark::State& state) {
    engine::Engine engine(std::make_unique<engine::ManualClock>());
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) engine::GameObject::Create("E")->AddComponent<Empty>();
    // Two untimed frames let the work done once for new components finish before measuring.
    engine.StepFrames(2, 1.0 / 30);
    for (auto _ : state) engine.StepFrames(1, 1.0 / 30);
    // Seconds per component per frame (printed with an SI prefix, e.g. 3.3n).
    state.counters["per_component"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EmptyUpdate)->Arg(1000);

// Baseline in the same run: a plain loop over the same number of virtual calls.
struct Virtual {
    virtual ~Virtual() = default;
    virtual void Update() {}
};
void BM_PlainVirtualLoop(benchmark::State& state) {
    // Each object is allocated on its own, so the loop follows one pointer per call instead of
    // walking a packed array.
    std::vector<std::unique_ptr<Virtual>> items;
    for (int i = 0; i < state.range(0); ++i) items.push_back(std::make_unique<Virtual>());
    for (auto _ : state)
        for (auto& v : items) {
            v->Update();
            // Makes the compiler assume that memory has changed, so it can't fold the empty calls
            // away.
            benchmark::ClobberMemory();
        }
    // Computed as in BM_EmptyUpdate, elapsed time / (count * iterations): 1000 calls taking 2 us
    // per pass show as 2n.
    state.counters["per_component"] =
        benchmark::Counter(static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainVirtualLoop)->Arg(1000);

void BM_WaitingRoutines(benchmark::State& state) {
    engine::Engine engine(std::make_unique<engine::ManualClock>());
    auto* host = engine::GameObject::Create("Host")->AddComponent<Waiter>();
    // The routines share one host, so the frame cost comes from the waits and not from many
    // components.
    for (int i = 0; i < state.range(0); ++i) host->StartCoroutine(host->Wait());
    engine.StepFrames(2, 1.0 / 30);
    // Read after the routines have been created and stepped, so their own set-up allocations stay
    // out of the per-frame figure.
    long before = static_cast<long>(benchsupport::AllocationCount());
    long frames = 0;
    for (auto _ : state) {
        engine.StepFrames(1, 1.0 / 30);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(static_cast<long>(benchsupport::AllocationCount()) - before) / static_cast<double>(frames);
}
BENCHMARK(BM_WaitingRoutines)->Arg(1000);

void BM_Instantiate200(benchmark::State& state) {
    engine::Engine engine(std::make_unique<engine::ManualClock>());
    nlohmann::json root = {{"name", "Root"}, {"children", nlohmann::json::array()}};
    for (int i = 0; i < 20; ++i) {
        nlohmann::json group = {{"name", engine::Format("G{0}", i)}, {"children", nlohmann::json::array()}};
        // Nine leaves plus their group make 10 objects, and 20 such groups sit under the root.
        for (int k = 0; k < 9; ++k)
            group["children"].push_back(
                {{"name", engine::Format("N{0}", k)}, {"transform", {{"position", {k, i, 0}}, {"scale", {1, 1, 1}}}}});
        root["children"].push_back(group);
    }
    // Parsed once, outside the loop: the timing covers building objects from a ready template, not
    // reading JSON.
    auto tmpl = engine::Template::FromJson(root, "bench.json");  // 1 + 20 + 180 = 201 objects
    for (auto _ : state) {
        engine::GameObject* made = engine::Instantiate(*tmpl);
        state.PauseTiming();
        // No frame is stepped in this loop, so the objects are removed at once; otherwise the
        // scene would grow by 201 objects per iteration. The pause keeps the removal out of the
        // result.
        engine::DestroyImmediate(made);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Instantiate200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
