// A benchmark program for the tests of scripts/bench: one case that always
// measures, one that needs a display as the window cases of the benchmarks
// do, and one that fails when FABULA_FIXTURE_FAIL is set.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <numeric>
#include <vector>

namespace {

bool HasDisplay() {
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

void BM_Sum(benchmark::State& state) {
    const std::vector<int> values(64, 1);
    for (auto _ : state) benchmark::DoNotOptimize(std::accumulate(values.begin(), values.end(), 0));
}
BENCHMARK(BM_Sum);

void BM_Window(benchmark::State& state) {
    if (!HasDisplay()) {
        state.SkipWithError("no display: run under a window system (e.g. xvfb-run) for the window renderer");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(HasDisplay());
}
BENCHMARK(BM_Window);

void BM_Broken(benchmark::State& state) {
    if (std::getenv("FABULA_FIXTURE_FAIL")) {
        state.SkipWithError("broken on purpose");
        return;
    }
    for (auto _ : state) benchmark::ClobberMemory();
}
BENCHMARK(BM_Broken);

}  // namespace

BENCHMARK_MAIN();
