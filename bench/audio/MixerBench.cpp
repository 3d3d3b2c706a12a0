// Cost of mixing one device buffer (1024 stereo frames at 48 kHz, about 21 ms
// of sound) with N voices, beside a baseline that only sums the same number
// of samples straight from memory: the gap is the price of resampling,
// interpolation and per-voice bookkeeping. A budget check: the audio thread
// has ~21 ms per buffer, so a buffer of 32 voices should take a tiny fraction.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"

namespace {

constexpr int RATE = 48000;
constexpr int BUFFER_FRAMES = 1024;

std::shared_ptr<engine::AudioClip> ToneClip(int channels) {
    const size_t frames = RATE;  // one second, looped
    std::vector<float> samples(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.1f * std::sin(static_cast<float>(i) * 0.05f);
    return engine::AudioClip::FromSamples("tone", std::move(samples), channels, RATE);
}

// Baseline: add N voices' samples into the buffer with a gain, no resampling.
void BM_PlainSum(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    auto clip = ToneClip(1);
    const float* src = clip->Samples().data();
    std::vector<float> out(BUFFER_FRAMES * 2);
    size_t offset = 0;
    for (auto _ : state) {
        std::fill(out.begin(), out.end(), 0.0f);
        for (int v = 0; v < voices; ++v)
            for (int f = 0; f < BUFFER_FRAMES; ++f) {
                const float s = src[(offset + static_cast<size_t>(f)) % static_cast<size_t>(RATE)] * 0.5f;
                out[2 * static_cast<size_t>(f)] += s;
                out[2 * static_cast<size_t>(f) + 1] += s;
            }
        offset = (offset + BUFFER_FRAMES) % RATE;
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * voices * BUFFER_FRAMES);
}

void MixerRender(benchmark::State& state, int channels, float pitch) {
    const int voices = static_cast<int>(state.range(0));
    engine::audio::Mixer mixer(RATE);
    auto clip = ToneClip(channels);
    engine::audio::VoiceSettings settings;
    settings.loop = true;
    settings.volume = 0.5f;
    settings.pitch = pitch;
    for (int v = 0; v < voices; ++v) mixer.Play(clip, settings);
    std::vector<float> out(BUFFER_FRAMES * 2);
    for (auto _ : state) {
        mixer.Render(out.data(), BUFFER_FRAMES);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * voices * BUFFER_FRAMES);
}

void BM_RenderMonoPitch1(benchmark::State& state) {
    MixerRender(state, 1, 1.0f);
}
void BM_RenderMonoPitch1_07(benchmark::State& state) {
    MixerRender(state, 1, 1.07f);
}
void BM_RenderStereoPitch1_07(benchmark::State& state) {
    MixerRender(state, 2, 1.07f);
}

// The headless timekeeping path: a frame's worth (1/30 s) of Advance.
void BM_AdvanceOneFrame(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    engine::audio::Mixer mixer(RATE);
    auto clip = ToneClip(1);
    engine::audio::VoiceSettings settings;
    settings.loop = true;
    for (int v = 0; v < voices; ++v) mixer.Play(clip, settings);
    for (auto _ : state) mixer.Advance(RATE / 30);
    state.SetItemsProcessed(state.iterations() * voices);
}

BENCHMARK(BM_PlainSum)->Arg(1)->Arg(8)->Arg(32);
BENCHMARK(BM_RenderMonoPitch1)->Arg(1)->Arg(8)->Arg(32);
BENCHMARK(BM_RenderMonoPitch1_07)->Arg(1)->Arg(8)->Arg(32);
BENCHMARK(BM_RenderStereoPitch1_07)->Arg(1)->Arg(8)->Arg(32);
BENCHMARK(BM_AdvanceOneFrame)->Arg(32);

}  // namespace

BENCHMARK_MAIN();
