// The view system's costs, each beside a baseline measured in the same run,
// on the real App with the shipped templates at 1280x576 offscreen:
//   - opening the alert: ShowAlert (instantiate, register, shroud) and the
//     first frame laid out and drawn, against a frame with nothing opened;
//   - a still frame with the alert open (its opening over): update+layout
//     time and heap allocations (calls of operator new), against the same
//     frame without the dialog. The still frame must allocate nothing.
// The frame is split around the renderer (bench/support/FrameSplit.h).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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
    ViewsApp() {
        engine::Log::ClearSinks();  // start-up and dialog lines would drown the figures
        engine::Resources::SetRoot(FABULA_SOURCE_DIR "/content");
        fabula_testing::AppHarness::Options options;
        options.settings = {engine::Resources::Load<core::UiSystemSettingsAsset>("settings/UiSystemSettings")};
        options.frameSeconds = DT;
        options.beforeBoot = [this](engine::Engine& engine) {
            _before = &engine.Extension<BeforeRender>();
            engine.Extension<engine::Renderer>().Open(engine::RenderMode::Offscreen);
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

private:
    std::unique_ptr<fabula_testing::AppHarness> _harness;
    BeforeRender* _before = nullptr;
    AfterRender* _after = nullptr;
};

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
void StillFrames(benchmark::State& state, bool withAlert) {
    ViewsApp app;
    if (withAlert) app.ShowAlert();
    app.Step(30);  // opening and the shroud's fade over, texts rasterised
    std::vector<double> update, render;
    update.reserve(1 << 16);
    render.reserve(1 << 16);
    uint64_t updateAllocations = 0, renderAllocations = 0;
    for (auto _ : state) {
        const uint64_t allocations = benchsupport::AllocationCount();
        const Clock::time_point start = Clock::now();
        app.Step();
        const Clock::time_point end = Clock::now();
        const uint64_t allocationsAfter = benchsupport::AllocationCount();
        const uint64_t rendering = app.After().allocations - app.Before().allocations;
        if (update.size() < update.capacity()) {
            update.push_back(Microseconds((app.Before().time - start) + (end - app.After().time)));
            render.push_back(Microseconds(app.After().time - app.Before().time));
        }
        renderAllocations += rendering;
        updateAllocations += (allocationsAfter - allocations) - rendering;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["update_us"] = Median(update);
    state.counters["render_us"] = Median(render);
    state.counters["allocs_update"] = static_cast<double>(updateAllocations) / frames;
    state.counters["allocs_render"] = static_cast<double>(renderAllocations) / frames;
    state.counters["open_views"] = static_cast<double>(app.Dialogs().OpenDialogs().size());
}

void BM_Baseline_StillFrameWithoutDialog(benchmark::State& state) {
    StillFrames(state, false);
}
BENCHMARK(BM_Baseline_StillFrameWithoutDialog)->Unit(benchmark::kMicrosecond);

void BM_StillFrameWithAlertOpen(benchmark::State& state) {
    StillFrames(state, true);
}
BENCHMARK(BM_StillFrameWithAlertOpen)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
