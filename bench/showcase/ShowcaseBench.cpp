// One frame of the showcase scene (world sprites, a canvas with images, texts,
// buttons, a masked scrolling list and particles) at 1280x576, split into
// update+layout and render, with the steady-state churn per frame: textures
// created, texts rasterised and heap allocations (calls of operator new).
//
// The split (bench/support/FrameSplit.h): markers just before and just after
// the Renderer stamp the time and the allocation count around its work, so in
// the same frame
//   update+layout = input, Start, Update, routines, tweens, LateUpdate (the
//                   layout groups), destruction, scene loads
//   render        = the draw list (world pass and canvases) and its execution
//                   on the back-end, present included.
// The headless run is the baseline: its render is the draw list alone, so
// offscreen render minus headless render is the software rasteriser's share.
// Figures are medians over the frames of a run (ms), with the submissions to
// the back-end (draw calls). Each drawing mode runs with batching and, as its
// baseline, without (every texture its own submission after a clear). The
// window cases need a display (xvfb-run works); they present without vsync,
// so their render time is the frame's work, not the wait for the display.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/FrameSplit.h"
#include "engine/render/Font.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Engine.h"

namespace {

using namespace engine;
using benchsupport::Clock;

constexpr double DT = 1.0 / 60;
constexpr int WARM_UP_FRAMES = 180;  // textures uploaded, texts rasterised, the burst spent

using benchsupport::Median;
using benchsupport::Milliseconds;
using BeforeRender = benchsupport::RenderStart;
using AfterRender = benchsupport::RenderEnd;

void BM_ShowcaseFrame(benchmark::State& state, RenderMode mode, bool batching) {
    Resources::SetRoot(FABULA_SOURCE_DIR "/content");
    Engine engine{std::make_unique<ManualClock>()};
    if (engine.FindExtension<Renderer>()) {
        state.SkipWithError("the renderer exists before the markers");
        return;
    }
    auto& before = engine.Extension<BeforeRender>();
    auto& renderer = engine.Extension<Renderer>();
    auto& after = engine.Extension<AfterRender>();
    if (mode == RenderMode::Window && std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        state.SkipWithError("no display: run under a window system (e.g. xvfb-run) for the window renderer");
        return;
    }
    renderer.SetBatching(batching);
    renderer.SetVsync(false);
    if (!renderer.Open(mode, Renderer::DEFAULT_WIDTH, Renderer::DEFAULT_HEIGHT, "Fabula showcase bench")) {
        state.SkipWithError("the renderer cannot open in this mode here");
        return;
    }
    engine.Scenes().SetBuildList({"scenes/Showcase"});
    engine.Boot(0);
    engine.StepFrames(WARM_UP_FRAMES, DT);

    std::vector<double> update, render;
    update.reserve(1 << 16);
    render.reserve(1 << 16);
    const uint64_t textures = Texture::CreatedCount(), uploads = renderer.Stats().textureUploads,
                   texts = Font::RasterizedCount();
    uint64_t updateAllocations = 0, renderAllocations = 0;
    for (auto _ : state) {
        const uint64_t allocations = benchsupport::AllocationCount();
        const Clock::time_point start = Clock::now();
        engine.StepFrames(1, DT);
        const Clock::time_point end = Clock::now();
        const uint64_t allocationsAfter = benchsupport::AllocationCount();
        if (update.size() < update.capacity()) {
            update.push_back(Milliseconds((before.time - start) + (end - after.time)));
            render.push_back(Milliseconds(after.time - before.time));
        }
        renderAllocations += after.allocations - before.allocations;
        updateAllocations += (allocationsAfter - allocations) - (after.allocations - before.allocations);
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["update_ms"] = Median(update);
    state.counters["render_ms"] = Median(render);
    state.counters["commands"] = static_cast<double>(renderer.Stats().commands);
    state.counters["draw_calls"] = static_cast<double>(renderer.Stats().drawCalls);
    state.counters["textures_per_frame"] = static_cast<double>(Texture::CreatedCount() - textures) / frames;
    state.counters["uploads_per_frame"] = static_cast<double>(renderer.Stats().textureUploads - uploads) / frames;
    state.counters["texts_per_frame"] = static_cast<double>(Font::RasterizedCount() - texts) / frames;
    state.counters["allocs_update"] = static_cast<double>(updateAllocations) / frames;
    state.counters["allocs_render"] = static_cast<double>(renderAllocations) / frames;
}
// The window first: opening offscreen pins SDL to its dummy video driver for
// the rest of the process.
BENCHMARK_CAPTURE(BM_ShowcaseFrame, window_unbatched_baseline, RenderMode::Window, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ShowcaseFrame, window, RenderMode::Window, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ShowcaseFrame, headless_baseline, RenderMode::Headless, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ShowcaseFrame, offscreen_software_unbatched_baseline, RenderMode::Offscreen, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ShowcaseFrame, offscreen_software, RenderMode::Offscreen, true)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
