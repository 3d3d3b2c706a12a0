// Long Ogg clips stream from their file through a small ring; what a voice
// plays from the stream is what it would play from the decoded clip.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/ClipDecoding.h"
#include "engine/audio/ClipStream.h"
#include "engine/audio/Mixer.h"
#include "engine/base/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace {

using engine::AudioClip;
using engine::audio::Mixer;
using engine::audio::VoiceHandle;

constexpr int RATE = 48000;

class AudioStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef FABULA_HAVE_VORBISENC
        GTEST_SKIP() << "libvorbisenc is not available to make an Ogg file to stream";
#else
        // Eleven seconds: just long enough to be streamed. A rising tone, so
        // that every stretch of it differs from every other.
        std::vector<float> samples(static_cast<size_t>(11 * RATE));
        double phase = 0;
        for (size_t i = 0; i < samples.size(); ++i) {
            phase += 2 * M_PI * (200 + 0.05 * static_cast<double>(i) / 48) / RATE;
            samples[i] = 0.4f * static_cast<float>(std::sin(phase));
        }
        file = dir.Path() / "music.ogg";
        engine::testing::WriteOgg(file, samples, 1, RATE);
        std::string error;
        auto decoded = engine::audio::DecodeOgg(file, error);
        ASSERT_TRUE(decoded) << error;
        reference = AudioClip::FromSamples("reference", std::move(decoded->samples), 1, RATE);
#endif
    }

    // Renders both mixers in device-sized buffers, filling streams between them as the game thread would.
    static void RenderBoth(Mixer& streamed, Mixer& decoded, int buffers, std::vector<float>& a, std::vector<float>& b) {
        a.assign(2 * 1024, 0);
        b.assign(2 * 1024, 0);
        for (int i = 0; i < buffers; ++i) {
            streamed.FillStreams();
            streamed.Render(a.data(), 1024);
            decoded.Render(b.data(), 1024);
            ASSERT_EQ(a, b) << "buffer " << i;
        }
    }

    // Renders device-sized buffers, filling streams between them, until the voice ends or `buffers` were rendered.
    static void RenderUntilEnded(Mixer& mixer, VoiceHandle voice, int buffers) {
        std::vector<float> out(2 * 1024);
        for (int i = 0; i < buffers && mixer.IsActive(voice); ++i) {
            mixer.FillStreams();
            mixer.Render(out.data(), 1024);
        }
    }

    engine::testing::AudioTempDirectory dir;
    std::filesystem::path file;
    std::shared_ptr<AudioClip> reference;
};

TEST_F(AudioStreamTest, LongOggClipsStreamAndShortOnesStayDecoded) {
    auto music = AudioClip::LoadFile(file);
    ASSERT_TRUE(music);
    EXPECT_TRUE(music->IsStreamed());
    EXPECT_TRUE(music->Samples().empty()) << "nothing of it is held decoded";
    EXPECT_EQ(music->Frames(), reference->Frames());
    EXPECT_NEAR(music->Length(), 11, 0.01);

    std::vector<float> shortSamples(static_cast<size_t>(RATE), 0.25f);
    engine::testing::WriteOgg(dir.Path() / "tap.ogg", shortSamples, 1, RATE);
    auto tap = AudioClip::LoadFile(dir.Path() / "tap.ogg");
    ASSERT_TRUE(tap);
    EXPECT_FALSE(tap->IsStreamed());
    EXPECT_EQ(tap->Samples().size(), shortSamples.size());
}

TEST_F(AudioStreamTest, AStreamPlaysExactlyWhatTheDecodedClipWouldAndFitsInAMegabyte) {
    auto music = AudioClip::LoadFile(file);
    auto stream = music->OpenStream();
    ASSERT_TRUE(stream);
    EXPECT_LT(stream->RingBytes(), 1u << 20);
    stream->Fill();
    Mixer streamed(RATE), decoded(RATE);
    streamed.Play(music, stream, {});
    decoded.Play(reference);
    std::vector<float> a, b;
    RenderBoth(streamed, decoded, 100, a, b);  // about two seconds, through many refills of the ring
}

TEST_F(AudioStreamTest, ALoopingStreamRunsOnIntoItsNextPassAndSeeksWhereItIsTold) {
    auto music = AudioClip::LoadFile(file);
    Mixer streamed(RATE), decoded(RATE);
    engine::audio::VoiceSettings looped;
    looped.loop = true;
    VoiceHandle s = streamed.Play(music, looped);
    VoiceHandle d = decoded.Play(reference, looped);
    const double nearEnd = 10.9;
    streamed.SetTime(s, nearEnd);
    decoded.SetTime(d, nearEnd);
    std::vector<float> a, b;
    RenderBoth(streamed, decoded, 10, a, b);  // across the end, into the second pass
    EXPECT_NEAR(streamed.Time(s), decoded.Time(d), 1e-9);
    EXPECT_LT(streamed.Time(s), 1.0);
}

TEST_F(AudioStreamTest, WithoutADeviceAStreamKeepsTimeAndCatchesUpWhenHeardAgain) {
    auto music = AudioClip::LoadFile(file);
    Mixer streamed(RATE), decoded(RATE);
    VoiceHandle s = streamed.Play(music);
    decoded.Play(reference);
    // Time kept with nothing rendered (no device), far beyond what the ring holds.
    streamed.Advance(3 * RATE);
    decoded.Advance(3 * RATE);
    EXPECT_NEAR(streamed.Time(s), 3.0, 1e-9);
    std::vector<float> a, b;
    RenderBoth(streamed, decoded, 10, a, b);
    streamed.Advance(9 * RATE);
    EXPECT_FALSE(streamed.IsActive(s)) << "it ends at its length";
}

TEST_F(AudioStreamTest, ACutOffFileStreamsWhatItHasThenSilence) {
    // The header still promises eleven seconds; the data stops short.
    const auto size = std::filesystem::file_size(file);
    std::filesystem::resize_file(file, size / 3);
    engine::ScopedLogCapture log;
    auto music = AudioClip::LoadFile(file);
    ASSERT_TRUE(music);
    Mixer mixer(RATE);
    VoiceHandle voice = mixer.Play(music);
    RenderUntilEnded(mixer, voice, 600);
    EXPECT_FALSE(mixer.IsActive(voice)) << "it still ends";
}

// Streamed or decoded whole, an Ogg clip meets the same limits.
TEST_F(AudioStreamTest, AStreamIsRefusedWhatADecodedClipWouldBe) {
    // Over ten minutes (at a low rate, so the file stays small): refused when the stream opens.
    std::vector<float> tooLong(static_cast<size_t>(601 * 8000), 0.0f);
    ASSERT_TRUE(testsupport::EncodeOgg(dir.Path() / "endless.ogg", tooLong, 1, 8000, 0.0f));
    engine::ScopedLogCapture log;
    EXPECT_EQ(AudioClip::LoadFile(dir.Path() / "endless.ogg"), nullptr);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "the stream lasts 601 s; clips last at most 600 s"))
        << testing::PrintToString(log->Messages());
}

// A chained stream whose second part has another channel count would be read
// past its channel buffers: a short clip is refused at load, a streamed one
// stops at the change.
TEST_F(AudioStreamTest, AChainedStreamThatChangesItsChannelCountIsRefused) {
    auto chain = [&](const char* name, double stereoSeconds) {
        std::vector<float> stereo(static_cast<size_t>(stereoSeconds * RATE) * 2, 0.25f), mono(RATE / 2, 0.25f);
        const auto first = dir.Path() / "first.ogg", second = dir.Path() / "second.ogg";
        EXPECT_TRUE(testsupport::EncodeOgg(first, stereo, 2, RATE, 0.0f, 1));
        EXPECT_TRUE(testsupport::EncodeOgg(second, mono, 1, RATE, 0.0f, 2));
        std::ofstream out(dir.Path() / name, std::ios::binary);
        out << std::ifstream(first, std::ios::binary).rdbuf() << std::ifstream(second, std::ios::binary).rdbuf();
        return dir.Path() / name;
    };
    const std::string refusal = "the stream changes its channel count part-way";
    {
        engine::ScopedLogCapture log;
        EXPECT_EQ(AudioClip::LoadFile(chain("short.ogg", 1)), nullptr);
        EXPECT_TRUE(log->Contains(engine::LogLevel::Error, refusal)) << testing::PrintToString(log->Messages());
    }
    engine::ScopedLogCapture log;
    auto music = AudioClip::LoadFile(chain("long.ogg", 11));
    ASSERT_TRUE(music);
    ASSERT_TRUE(music->IsStreamed());
    EXPECT_EQ(music->Channels(), 2);
    Mixer mixer(RATE);
    VoiceHandle voice = mixer.Play(music);
    RenderUntilEnded(mixer, voice, 700);
    EXPECT_FALSE(mixer.IsActive(voice)) << "it still ends";
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, refusal)) << testing::PrintToString(log->Messages());
}

TEST_F(AudioStreamTest, AnAudioSourceStreamsThroughTheAudioSystem) {
    engine::Engine engine{std::make_unique<engine::ManualClock>()};
    auto music = AudioClip::LoadFile(file);
    auto* source = engine::GameObject::Create("Music")->AddComponent<engine::AudioSource>();
    source->SetClip(music);
    source->Play();
    engine.StepFrames(300, 1.0 / 30);  // ten seconds
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->Time(), 10, 0.05);
    engine.StepFrames(31, 1.0 / 30);
    EXPECT_FALSE(source->IsPlaying());
}

}  // namespace
