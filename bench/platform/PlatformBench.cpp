// The ads and analytics boundaries at rest and at work, each beside a baseline
// measured in the same run:
// - a frame with the built-in ad network idle (SDK started, a banner on screen,
//   an interstitial and a rewarded video loaded, nothing else happening) and the
//   analytics stand-ins open, beside the same engine without them: allocations
//   and time per frame;
// - one analytics event appended to its JSON Lines log (made into JSON and
//   buffered, as the stand-ins do), beside a plain fwrite of the same line.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/support/AllocationCounter.h"
#include "engine/base/Log.h"
#include "engine/platform/ads/BuiltInAdNetwork.h"
#include "engine/platform/analytics/AnalyticsEventLog.h"
#include "engine/platform/analytics/AnalyticsSdks.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace {

using namespace engine;

constexpr double DT = 1.0 / 30;
constexpr int WARM_UP_FRAMES = 90;

std::filesystem::path ScratchFolder(const char* name) {
    auto folder = std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// A headless engine drawing one game canvas with an image, as a still game screen would.
void AddGameScreen() {
    auto* canvas = GameObject::CreateWith<ui::RectTransform>("GameCanvas");
    canvas->AddComponent<ui::Canvas>();
    auto* panel = GameObject::CreateWith<ui::RectTransform>("Panel", canvas->GetTransform());
    panel->AddComponent<ui::Image>()->color = Color(0.2f, 0.3f, 0.4f, 1);
}

void MeasureFrames(benchmark::State& state, Engine& engine) {
    engine.StepFrames(WARM_UP_FRAMES, DT);
    uint64_t frames = 0;
    const uint64_t before = benchsupport::AllocationCount();
    for (auto _ : state) {
        engine.StepFrames(1, DT);
        ++frames;
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(benchsupport::AllocationCount() - before) / static_cast<double>(frames);
}

void BM_Baseline_IdleFrame(benchmark::State& state) {
    Log::ClearSinks();
    Engine engine(std::make_unique<ManualClock>());
    Renderer::Current().Open(RenderMode::Headless);
    AddGameScreen();
    MeasureFrames(state, engine);
    Log::ResetToDefault();
}
BENCHMARK(BM_Baseline_IdleFrame)->Unit(benchmark::kMicrosecond);

void BM_IdleFrameWithAdNetworkAndAnalytics(benchmark::State& state) {
    Log::ClearSinks();
    const auto folder = ScratchFolder("fabula-bench-platform");
    AnalyticsSdks::Open(folder);
    {
        Engine engine(std::make_unique<ManualClock>());
        Renderer::Current().Open(RenderMode::Headless);
        AddGameScreen();
        AdMediation& ads = AdMediation::Current();
        ads.SetSdkKey(std::string(86, 'k'));
        ads.InitializeSdk();
        engine.StepFrames(1, DT);
        ads.CreateBanner("banner", BannerPosition::BottomCenter);
        ads.ShowBanner("banner");
        ads.LoadInterstitial("interstitial");
        ads.LoadRewardedAd("rewarded");
        AnalyticsSdks::EventReporting().Activate();
        MeasureFrames(state, engine);
        if (!ads.IsInterstitialReady("interstitial") || !ads.IsRewardedAdReady("rewarded"))
            state.SkipWithError("the ads did not load");
    }
    AnalyticsSdks::Close();
    std::filesystem::remove_all(folder);
    Log::ResetToDefault();
}
BENCHMARK(BM_IdleFrameWithAdNetworkAndAnalytics)->Unit(benchmark::kMicrosecond);

AnalyticsEvent LevelFinish() {
    return {1709285412345,
            "5eed5eed5eed5eed",
            "level_finish",
            {{"level_diff", "normal"},
             {"time", int64_t{95}},
             {"result", "win"},
             {"mistakes", int64_t{0}},
             {"level_name", "Level0012"},
             {"level_number", int64_t{7}},
             {"start_type", "new_game"},
             {"hint", int64_t{0}},
             {"level_count", int64_t{20}}}};
}

void BM_Baseline_FwriteLine(benchmark::State& state) {
    const auto folder = ScratchFolder("fabula-bench-fwrite");
    std::FILE* file = std::fopen((folder / "plain.jsonl").c_str(), "ab");
    const std::string line = AnalyticsEventLog::ToLine(LevelFinish()) + "\n";
    for (auto _ : state) benchmark::DoNotOptimize(std::fwrite(line.data(), 1, line.size(), file));
    std::fclose(file);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_Baseline_FwriteLine)->Unit(benchmark::kMicrosecond);

void BM_AnalyticsEventAppend(benchmark::State& state) {
    const auto folder = ScratchFolder("fabula-bench-append");
    {
        AnalyticsEventLog log(folder / "appmetrica.jsonl");
        const AnalyticsEvent event = LevelFinish();
        for (auto _ : state) log.Append(event);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_AnalyticsEventAppend)->Unit(benchmark::kMicrosecond);

// What the send-buffered-events operation costs: the append plus a sync to disk.
void BM_AnalyticsEventAppendAndSync(benchmark::State& state) {
    const auto folder = ScratchFolder("fabula-bench-sync");
    {
        AnalyticsEventLog log(folder / "appmetrica.jsonl");
        const AnalyticsEvent event = LevelFinish();
        for (auto _ : state) {
            log.Append(event);
            log.Flush();
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_AnalyticsEventAppendAndSync)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
