// Cost of mixing one device buffer (1024 stereo frames at 48 kHz, about 21 ms
// of sound) with N voices, beside a baseline that only sums the same number
// of samples straight from memory: the gap is the price of resampling,
// gain ramps, the limiter and per-voice bookkeeping. A budget check: the
// audio thread has ~21 ms per buffer, so a buffer of 32 voices should take a
// small fraction of it.
//
// The streaming case reports the memory a playing minute of music holds
// (decoder and ring, from the allocator's own count) beside the same minute
// decoded whole, and the cost of a buffer that also refills the stream.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipDecoding.h"
#include "engine/audio/ClipStream.h"
#include "engine/audio/Mixer.h"

#ifdef FABULA_HAVE_VORBISENC
#include "tests/support/OggEncoder.h"
#endif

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

// What the game does: sound effects at random pitch around 1 (so every voice
// is resampled), volumes changing every buffer (so every voice is ramping),
// and a sum loud enough that the limiter works all the time.
void BM_RenderRampsAndLimiter(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    engine::audio::Mixer mixer(RATE);
    auto clip = ToneClip(1);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> pitch(0.9f, 1.1f);
    std::vector<engine::audio::VoiceHandle> handles;
    for (int v = 0; v < voices; ++v) {
        engine::audio::VoiceSettings settings;
        settings.loop = true;
        settings.volume = 0.8f;
        settings.pitch = pitch(random);
        handles.push_back(mixer.Play(clip, settings));
    }
    std::vector<float> out(BUFFER_FRAMES * 2);
    float gain = 0.8f;
    float peak = 0;
    for (auto _ : state) {
        gain = gain > 0.7f ? 0.6f : 0.8f;
        for (auto h : handles) mixer.SetVolume(h, gain);
        mixer.Render(out.data(), BUFFER_FRAMES);
        peak = std::max(peak, std::fabs(out[0]));
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["output_peak"] = peak;
    state.SetItemsProcessed(state.iterations() * voices * BUFFER_FRAMES);
}

size_t HeapInUse() {
    return mallinfo2().uordblks;
}

#ifdef FABULA_HAVE_VORBISENC
// A minute of stereo music at 44.1 kHz, encoded once into the temporary folder.
std::filesystem::path MinuteOfMusic() {
    static const std::filesystem::path file = [] {
        const int rate = 44100, channels = 2;
        const size_t frames = 60 * static_cast<size_t>(rate);
        std::vector<float> samples(frames * channels);
        for (size_t i = 0; i < frames; ++i) {
            const double t = static_cast<double>(i) / rate;
            samples[2 * i] = static_cast<float>(0.3 * std::sin(2 * M_PI * 220 * t) * std::sin(0.5 * t));
            samples[2 * i + 1] = static_cast<float>(0.3 * std::sin(2 * M_PI * 330 * t));
        }
        std::filesystem::path path = std::filesystem::temp_directory_path() / "fabula-bench-minute.ogg";
        testsupport::EncodeOgg(path, samples, channels, rate, 0.4f);
        return path;
    }();
    return file;
}
#endif

void BM_StreamedMinuteOfMusic(benchmark::State& state) {
#ifndef FABULA_HAVE_VORBISENC
    state.SkipWithError("libvorbisenc is not available to make the music");
#else
    const auto file = MinuteOfMusic();
    size_t before = HeapInUse();
    std::string error;
    auto decoded = engine::audio::DecodeOgg(file, error);
    const size_t decodedBytes = HeapInUse() - before;
    decoded.reset();

    auto clip = engine::AudioClip::LoadFile(file);
    if (!clip || !clip->IsStreamed()) {
        state.SkipWithError("the minute of music did not load as a stream");
        return;
    }
    engine::audio::Mixer mixer(RATE);
    before = HeapInUse();
    auto voice = mixer.Play(clip);
    const size_t streamBytes = HeapInUse() - before;
    std::vector<float> out(BUFFER_FRAMES * 2);
    for (auto _ : state) {
        mixer.FillStreams();
        mixer.Render(out.data(), BUFFER_FRAMES);
        benchmark::DoNotOptimize(out.data());
        if (!mixer.IsActive(voice)) voice = mixer.Play(clip);
    }
    state.counters["stream_bytes"] = static_cast<double>(streamBytes);
    state.counters["decoded_whole_bytes"] = static_cast<double>(decodedBytes);
#endif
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
BENCHMARK(BM_RenderRampsAndLimiter)->Arg(32);
BENCHMARK(BM_StreamedMinuteOfMusic)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AdvanceOneFrame)->Arg(32);

}  // namespace

BENCHMARK_MAIN();
