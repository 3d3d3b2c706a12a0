// The view system's costs, each beside a baseline measured in the same run,
// on the real App with the shipped templates at 1280x576 offscreen:
//   - opening the alert: ShowAlert (instantiate, register, shroud) and the
//     first frame laid out and drawn, against a frame with nothing opened;
//   - a still frame with the alert open (its opening over): update+layout
//     time and heap allocations (calls of operator new), against the same
//     frame without the dialog. The still frame must allocate nothing.
//   - the same still frame's submissions to the back-end (draw calls) and
//     render time with batching, against the same frame drawn without it,
//     offscreen and (with a display, e.g. under xvfb-run) in a window.
// The frame is split around the renderer (bench/support/FrameSplit.h).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/FrameSplit.h"
#include "core/App.h"
#include "core/NotificationParams.h"
#include "core/UiSystemSettings.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "testing/AppHarness.h"
#include "ui/DialogsService.h"
#include "ui/ViewsContainer.h"

namespace {

constexpr double DT = 1.0 / 30;

using benchsupport::Clock;
using benchsupport::Median;
using benchsupport::Microseconds;
using BeforeRender = benchsupport::RenderStart;
using AfterRender = benchsupport::RenderEnd;

// The running App with the views container attached, drawing offscreen.
class ViewsApp {
public:
    explicit ViewsApp(engine::RenderMode mode = engine::RenderMode::Offscreen, bool batching = true) {
        engine::Log::ClearSinks();  // start-up and dialog lines would drown the figures
        engine::Resources::SetRoot(FABULA_SOURCE_DIR "/content");
        fabula_testing::AppHarness::Options options;
        options.settings = {engine::Resources::Load<core::UiSystemSettingsAsset>("settings/UiSystemSettings")};
        options.frameSeconds = DT;
        options.beforeBoot = [this, mode, batching](engine::Engine& engine) {
            _before = &engine.Extension<BeforeRender>();
            auto& renderer = engine.Extension<engine::Renderer>();
            renderer.SetBatching(batching);
            renderer.SetVsync(false);  // the frame's own work, not the wait for the display
            _opened = renderer.Open(mode);
            _after = &engine.Extension<AfterRender>();
        };
        _harness = std::make_unique<fabula_testing::AppHarness>(std::move(options));
        _harness->StepUntilRunning();
        auto* container = engine::Instantiate(*engine::Resources::Load<engine::Template>("ui/ViewsContainer"));
        container->GetComponent<ui::ViewsContainer>()->AttachTo(Dialogs());
        Step(3);
    }
    ~ViewsApp() {
        _harness.reset();
        engine::Log::ResetToDefault();
    }

    ui::DialogsService& Dialogs() { return *core::App::Get<ui::DialogsService>(); }
    void Step(int frames = 1) { _harness->Step(frames); }
    void ShowAlert() {
        auto params = std::make_shared<core::ShowAlertNotificationParams>();
        params->Title = "Sorry";
        params->Body = "The video is not ready yet. Please try again in a moment.";
        params->PositiveButtonText = "OK";
        core::App::Instance()->Dispatch(core::NotificationType::ShowAlert, params);
    }
    void CloseAlertNow() {
        core::App::Instance()->Dispatch(core::NotificationType::CloseView,
                                        core::CloseViewNotificationParams::Get(core::ViewName::Alert, true));
        Step(2);  // the view goes at the end of the frame, its shroud after its shortest fade
    }
    const BeforeRender& Before() const { return *_before; }
    const AfterRender& After() const { return *_after; }
    bool Opened() const { return _opened; }
    const engine::RenderStats& RenderStats() const { return engine::Renderer::Current().Stats(); }

private:
    bool _opened = false;
    std::unique_ptr<fabula_testing::AppHarness> _harness;
    BeforeRender* _before = nullptr;
    AfterRender* _after = nullptr;
};

// Batching against its baseline, the alert still frame drawn without it. The
// window cases come first: opening offscreen pins SDL to its dummy video
// driver for the rest of the process.
void BM_AlertDrawn(benchmark::State& state, engine::RenderMode mode, bool batching);
BENCHMARK_CAPTURE(BM_AlertDrawn, window_unbatched_baseline, engine::RenderMode::Window, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AlertDrawn, window_batched, engine::RenderMode::Window, true)->Unit(benchmark::kMicrosecond);

void BM_Baseline_FrameWithNothingOpened(benchmark::State& state) {
    ViewsApp app;
    for (auto _ : state) app.Step();
}
BENCHMARK(BM_Baseline_FrameWithNothingOpened)->Unit(benchmark::kMicrosecond);

// ShowAlert and the first frame, laid out and drawn; the parts as medians:
// the notification (instantiate and register), the frame's update+layout
// (texts laid out and rasterised) and its drawing.
void BM_OpenAlert(benchmark::State& state) {
    ViewsApp app;
    std::vector<double> show, update, render;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        app.ShowAlert();
        const Clock::time_point shown = Clock::now();
        app.Step();
        const Clock::time_point end = Clock::now();
        state.PauseTiming();
        show.push_back(Microseconds(shown - start));
        update.push_back(Microseconds((app.Before().time - shown) + (end - app.After().time)));
        render.push_back(Microseconds(app.After().time - app.Before().time));
        app.CloseAlertNow();
        state.ResumeTiming();
    }
    state.counters["show_us"] = Median(show);
    state.counters["update_us"] = Median(update);
    state.counters["render_us"] = Median(render);
}
BENCHMARK(BM_OpenAlert)->Unit(benchmark::kMicrosecond);

// Still frames: update+layout time (median) and allocations per frame.
void StillFrames(benchmark::State& state, bool withAlert, engine::RenderMode mode = engine::RenderMode::Offscreen,
                 bool batching = true) {
    if (mode == engine::RenderMode::Window && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("no display: run under a window system (e.g. xvfb-run) for the window renderer");
        return;
    }
    ViewsApp app(mode, batching);
    if (!app.Opened()) {
        state.SkipWithError("the renderer cannot open in this mode here");
        return;
    }
    if (withAlert) app.ShowAlert();
    app.Step(30);  // opening and the shroud's fade over, texts rasterised
    benchsupport::FrameSamples samples;
    for (auto _ : state) samples.Measure([&app] { app.Step(); }, app.Before(), app.After());
    const double frames = static_cast<double>(state.iterations());
    state.counters["update_us"] = Median(samples.update);
    state.counters["render_us"] = Median(samples.render);
    state.counters["allocs_update"] = static_cast<double>(samples.updateAllocations) / frames;
    state.counters["allocs_render"] = static_cast<double>(samples.renderAllocations) / frames;
    state.counters["open_views"] = static_cast<double>(app.Dialogs().OpenDialogs().size());
    state.counters["draw_calls"] = static_cast<double>(app.RenderStats().drawCalls);
    state.counters["quads"] = static_cast<double>(app.RenderStats().commands);
}

void BM_Baseline_StillFrameWithoutDialog(benchmark::State& state) {
    StillFrames(state, false);
}
BENCHMARK(BM_Baseline_StillFrameWithoutDialog)->Unit(benchmark::kMicrosecond);

void BM_StillFrameWithAlertOpen(benchmark::State& state) {
    StillFrames(state, true);
}
BENCHMARK(BM_StillFrameWithAlertOpen)->Unit(benchmark::kMicrosecond);

void BM_AlertDrawn(benchmark::State& state, engine::RenderMode mode, bool batching) {
    StillFrames(state, true, mode, batching);
}
BENCHMARK_CAPTURE(BM_AlertDrawn, offscreen_unbatched_baseline, engine::RenderMode::Offscreen, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AlertDrawn, offscreen_batched, engine::RenderMode::Offscreen, true)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
