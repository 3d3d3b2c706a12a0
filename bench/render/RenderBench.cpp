// Offscreen frames of textured quads at the reference 1280x576, and text:
// a cache hit against a first rasterisation. Texture counts are reported
// per frame so a steady state that creates textures shows up at once.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace {

using namespace engine;

constexpr int QUADS = 300;

// 300 rotated, tinted sprites over a few textures, as a busy scene would have.
void BM_OffscreenFrame(benchmark::State& state, bool rotated) {
    Engine engine{std::make_unique<ManualClock>()};
    auto& renderer = engine.Extension<Renderer>();
    if (!renderer.Open(RenderMode::Offscreen, Renderer::DEFAULT_WIDTH, Renderer::DEFAULT_HEIGHT)) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    GameObject::Create("Camera")->AddComponent<Camera>();
    std::vector<std::shared_ptr<Sprite>> sprites;
    for (int t = 0; t < 4; ++t)
        sprites.push_back(Sprite::Create(Texture::Solid(64, 64, static_cast<uint8_t>(60 * t), 200, 120), 100));
    for (int i = 0; i < QUADS; ++i) {
        auto* go = GameObject::Create("Quad" + std::to_string(i));
        go->GetTransform()->SetPosition({-10.f + (i % 30) * 0.7f, -4.5f + static_cast<float>(i / 30), 0});
        if (rotated) go->GetTransform()->SetLocalRotation(static_cast<float>(i * 7 % 360));
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->sprite = sprites[i % sprites.size()];
        sr->color = Color(1, 1, 1, 0.8f);
        sr->sortingOrder = i % 3;
    }
    engine.StepFrames(1, 1.0 / 60);  // first frame uploads the textures
    uint64_t created = Texture::CreatedCount(), uploads = renderer.Stats().textureUploads;
    for (auto _ : state) engine.StepFrames(1, 1.0 / 60);
    double frames = static_cast<double>(state.iterations());
    state.counters["quads"] = static_cast<double>(renderer.Stats().commands);
    state.counters["textures_created_per_frame"] = static_cast<double>(Texture::CreatedCount() - created) / frames;
    state.counters["uploads_per_frame"] = static_cast<double>(renderer.Stats().textureUploads - uploads) / frames;
}
BENCHMARK_CAPTURE(BM_OffscreenFrame, axis_aligned, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OffscreenFrame, rotated, true)->Unit(benchmark::kMillisecond);

// Baseline: the same frame with an empty list (clear + present + input only).
void BM_OffscreenEmptyFrame(benchmark::State& state) {
    Engine engine{std::make_unique<ManualClock>()};
    auto& renderer = engine.Extension<Renderer>();
    renderer.Open(RenderMode::Offscreen, Renderer::DEFAULT_WIDTH, Renderer::DEFAULT_HEIGHT);
    for (auto _ : state) engine.StepFrames(1, 1.0 / 60);
}
BENCHMARK(BM_OffscreenEmptyFrame)->Unit(benchmark::kMillisecond);

void BM_TextCacheHit(benchmark::State& state) {
    auto font = Font::Default();
    font->RenderText("Level 12 completed!", 32);
    uint64_t rasterized = Font::RasterizedCount();
    for (auto _ : state) benchmark::DoNotOptimize(font->RenderText("Level 12 completed!", 32));
    state.counters["rasterized"] = static_cast<double>(Font::RasterizedCount() - rasterized);
}
BENCHMARK(BM_TextCacheHit)->Unit(benchmark::kNanosecond);

void BM_TextFirstRasterisation(benchmark::State& state) {
    auto font = Font::Default();
    int n = 0;
    for (auto _ : state) {
        // A new string every time: every call misses the cache.
        benchmark::DoNotOptimize(font->RenderText("Level " + std::to_string(n++) + " completed!", 32));
    }
}
BENCHMARK(BM_TextFirstRasterisation)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
