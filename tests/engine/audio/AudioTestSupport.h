#pragma once
// Helpers for the audio tests: clips made from samples, WAV files written
// byte by byte, and a temporary folder to put them in.
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/TempDirectory.h"
#include "engine/audio/AudioClip.h"

#ifdef FABULA_HAVE_VORBISENC
#include <gtest/gtest.h>

#include "tests/support/OggEncoder.h"
#endif

namespace engine::testing {

// Every frame holds `value` on every channel: the mixer's output is then easy to predict.
inline std::shared_ptr<AudioClip> ConstantClip(float seconds, float value = 0.5f, int channels = 1, int rate = 48000) {
    const auto frames = static_cast<size_t>(std::lround(seconds * static_cast<float>(rate)));
    return AudioClip::FromSamples("constant", std::vector<float>(frames * static_cast<size_t>(channels), value),
                                  channels, rate);
}

// Sample i is i * step (mono): positions can be read back from the output.
inline std::shared_ptr<AudioClip> RampClip(size_t frames, float step = 0.001f, int rate = 48000) {
    std::vector<float> samples(frames);
    for (size_t i = 0; i < frames; ++i) samples[i] = static_cast<float>(i) * step;
    return AudioClip::FromSamples("ramp", std::move(samples), 1, rate);
}

// Clips written by tests go to a fresh folder removed afterwards.
class AudioTempDirectory : public testsupport::TempDirectory {
public:
    AudioTempDirectory() : TempDirectory("fabula-audio") {}
};

enum class WavEncoding { Unsigned8, Signed16, Float32 };

// A canonical RIFF/WAVE file from float samples in [-1, 1].
inline void WriteWav(const std::filesystem::path& file, const std::vector<float>& samples, int channels, int rate,
                     WavEncoding encoding = WavEncoding::Signed16) {
    std::vector<uint8_t> data;
    for (float s : samples) {
        switch (encoding) {
            case WavEncoding::Unsigned8:
                data.push_back(static_cast<uint8_t>(std::lround(s * 127.0f) + 128));
                break;
            case WavEncoding::Signed16: {
                auto v = static_cast<int16_t>(std::lround(s * 32767.0f));
                data.push_back(static_cast<uint8_t>(v & 0xff));
                data.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
                break;
            }
            case WavEncoding::Float32: {
                uint8_t bytes[4];
                std::memcpy(bytes, &s, 4);  // little-endian host assumed, as every target is
                data.insert(data.end(), bytes, bytes + 4);
                break;
            }
        }
    }
    const uint16_t bits = encoding == WavEncoding::Unsigned8 ? 8 : encoding == WavEncoding::Signed16 ? 16 : 32;
    const uint16_t format = encoding == WavEncoding::Float32 ? 3 : 1;
    const uint16_t blockAlign = static_cast<uint16_t>(channels * bits / 8);
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&out](uint16_t v) {
        out.put(static_cast<char>(v & 0xff));
        out.put(static_cast<char>(v >> 8));
    };
    out.write("RIFF", 4);
    u32(static_cast<uint32_t>(36 + data.size()));
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(format);
    u16(static_cast<uint16_t>(channels));
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate) * blockAlign);
    u16(blockAlign);
    u16(bits);
    out.write("data", 4);
    u32(static_cast<uint32_t>(data.size()));
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

inline std::vector<float> Sine(size_t frames, int channels, int rate, float frequency = 440, float amplitude = 0.5f) {
    std::vector<float> samples;
    samples.reserve(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < frames; ++i) {
        float v =
            amplitude * std::sin(2.0f * 3.14159265f * frequency * static_cast<float>(i) / static_cast<float>(rate));
        for (int c = 0; c < channels; ++c) samples.push_back(c == 0 ? v : -v);
    }
    return samples;
}

#ifdef FABULA_HAVE_VORBISENC
// Encodes interleaved samples as an Ogg Vorbis file.
inline void WriteOgg(const std::filesystem::path& file, const std::vector<float>& samples, int channels, int rate) {
    ASSERT_TRUE(testsupport::EncodeOgg(file, samples, channels, rate)) << "cannot encode " << file;
}
#endif

}  // namespace engine::testing
