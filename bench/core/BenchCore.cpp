// The core's hot paths beside a baseline measured in the same run: bus
// dispatch against a plain loop over callbacks, the start-up of the whole
// App, and injection with and without the cached member lists.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <vector>

#include "core/App.h"
#include "core/Inject.h"
#include "core/Injector.h"
#include "core/NotificationDispatcher.h"
#include "engine/base/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "testing/AppHarness.h"

namespace bench_core {

// Shared by the bus benchmark and its baseline. The handler is a single increment, so the measured
// time is mostly the cost of reaching it.
struct Counter {
    int64_t count = 0;
    void Handler(core::NotificationType, const core::NotificationParamsPtr&) { ++count; }
};

class I0 {
public:
    virtual ~I0() = default;
};
class I1 {
public:
    virtual ~I1() = default;
};
class I2 {
public:
    virtual ~I2() = default;
};
class I3 {
public:
    virtual ~I3() = default;
};
class I4 {
public:
    virtual ~I4() = default;
};
class I5 {
public:
    virtual ~I5() = default;
};
class I6 {
public:
    virtual ~I6() = default;
};
class I7 {
public:
    virtual ~I7() = default;
};
// The bases are polymorphic, so each one is a separate subobject with its own address: a Provider*
// and the I3* made from it hold different addresses.
struct Provider : I0, I1, I2, I3, I4, I5, I6, I7 {};

class EightFields : public engine::Component {
public:
    core::Inject<I0> f0;
    core::Inject<I1> f1;
    core::Inject<I2> f2;
    core::Inject<I3> f3;
    core::Inject<I4> f4;
    core::Inject<I5> f5;
    core::Inject<I6> f6;
    core::Inject<I7> f7;
};

}  // namespace bench_core

FABULA_INJECTION(bench_core::EightFields, {
    inject("f0", &bench_core::EightFields::f0);
    inject("f1", &bench_core::EightFields::f1);
    inject("f2", &bench_core::EightFields::f2);
    inject("f3", &bench_core::EightFields::f3);
    inject("f4", &bench_core::EightFields::f4);
    inject("f5", &bench_core::EightFields::f5);
    inject("f6", &bench_core::EightFields::f6);
    inject("f7", &bench_core::EightFields::f7);
});

namespace {

using namespace bench_core;

void BM_Dispatch(benchmark::State& state) {
    core::NotificationDispatcher bus;
    // Sized once and not grown afterwards, because the subscriptions below keep the address of
    // each element; a reallocation would leave them dangling.
    std::vector<Counter> counters(static_cast<size_t>(state.range(0)));
    for (auto& c : counters) bus.Subscribe(core::NotificationType::GameOnAnswer, {&c, &Counter::Handler});
    for (auto _ : state) bus.Dispatch(core::NotificationType::GameOnAnswer);
    // Reading a count after the loop keeps the increments observable, so the compiler can't drop
    // them.
    benchmark::DoNotOptimize(counters.front().count);
    // One iteration is one Dispatch to every subscriber, so with Arg(100) the time shown covers
    // 100 handler calls; divide by 100 to get the cost per handler.
    state.SetLabel("ns per dispatch");
}
BENCHMARK(BM_Dispatch)->Arg(1)->Arg(10)->Arg(100);

// Baseline: the same calls through a plain vector of std::function, no snapshot.
void BM_PlainCallbackLoop(benchmark::State& state) {
    std::vector<Counter> counters(static_cast<size_t>(state.range(0)));
    std::vector<std::function<void(core::NotificationType, const core::NotificationParamsPtr&)>> callbacks;
    // The lambdas capture their counter by reference, so this vector must keep its size for as
    // long as the callbacks are in use.
    for (auto& c : counters)
        callbacks.emplace_back(
            [&c](core::NotificationType t, const core::NotificationParamsPtr& p) { c.Handler(t, p); });
    // Built once outside the timed loop and passed by reference, so the baseline pays nothing per
    // call for its parameters.
    const core::NotificationParamsPtr none;
    for (auto _ : state)
        for (auto& cb : callbacks) cb(core::NotificationType::GameOnAnswer, none);
    benchmark::DoNotOptimize(counters.front().count);
}
BENCHMARK(BM_PlainCallbackLoop)->Arg(1)->Arg(10)->Arg(100);

// From the start-up hook until every subsystem runs and the loader step is done.
void BM_Startup(benchmark::State& state) {
    // With no sinks, writing log lines adds nothing to the start-up time. The defaults come back
    // after the loop because later benchmarks run in the same process.
    engine::Log::ClearSinks();
    int64_t frames = 0;
    for (auto _ : state) {
        // Constructed and destroyed inside the timed loop, so the tear-down of the App counts as
        // well as its start-up.
        fabula_testing::AppHarness harness;
        // Overwritten on each pass: the counter reports the frames of the last start-up, not a sum
        // or an average.
        frames = harness.StepUntilRunning();
    }
    engine::Log::ResetToDefault();
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_Startup)->Unit(benchmark::kMicrosecond);

// Member order matters. The engine is built before the initialiser of target creates a GameObject,
// and provider before the injector that hands out pointers into it. The lambda captures this, so a
// fixture has to stay at one address.
class InjectionFixture {
public:
    engine::Engine engine{std::make_unique<engine::ManualClock>()};
    Provider provider;
    core::Injector injector{[this](std::type_index type) -> void* {
        // The result travels as void*, which loses its type, so the cast to the exact interface
        // must happen here. Returning &provider unconverted would make the receiver read the wrong
        // subobject for every interface whose base is not at offset zero.
        if (type == typeid(I0)) return static_cast<I0*>(&provider);
        if (type == typeid(I1)) return static_cast<I1*>(&provider);
        if (type == typeid(I2)) return static_cast<I2*>(&provider);
        if (type == typeid(I3)) return static_cast<I3*>(&provider);
        if (type == typeid(I4)) return static_cast<I4*>(&provider);
        if (type == typeid(I5)) return static_cast<I5*>(&provider);
        if (type == typeid(I6)) return static_cast<I6*>(&provider);
        // Any type not matched above is answered as I7, so this resolver suits only targets that
        // ask for these eight interfaces.
        return static_cast<I7*>(&provider);
    }};
    EightFields* target = engine::GameObject::Create("Target")->AddComponent<EightFields>();
};

void BM_InjectFirstTime(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto fixture = std::make_unique<InjectionFixture>();  // a fresh injector: empty caches
        state.ResumeTiming();
        fixture->injector.Inject(*fixture->target, true);
        state.PauseTiming();
        // Destroyed by hand while the timer is paused; left to the end of the scope, the engine's
        // tear-down would be timed.
        fixture.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InjectFirstTime)->Unit(benchmark::kNanosecond);

void BM_InjectCached(benchmark::State& state) {
    InjectionFixture fixture;
    // This untimed first injection fills the caches, so the loop measures only repeated injection
    // into the same target.
    fixture.injector.Inject(*fixture.target, true);
    for (auto _ : state) fixture.injector.Inject(*fixture.target, true);
    benchmark::DoNotOptimize(fixture.target->f7.Get());
}
BENCHMARK(BM_InjectCached)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
