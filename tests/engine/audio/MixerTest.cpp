#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/Mixer.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace {

using engine::audio::Mixer;
using engine::audio::VoiceHandle;
using engine::audio::VoiceSettings;
using engine::testing::ConstantClip;
using engine::testing::RampClip;

constexpr int RATE = 48000;

struct Rendered {
    std::vector<float> samples;
    float Left(size_t frame) const { return samples[2 * frame]; }
    float Right(size_t frame) const { return samples[2 * frame + 1]; }
};

Rendered Render(Mixer& mixer, int frames) {
    Rendered r;
    r.samples.assign(static_cast<size_t>(frames) * 2, 99.0f);  // Render must overwrite, not add to, the buffer
    mixer.Render(r.samples.data(), frames);
    return r;
}

VoiceSettings WithPitch(float pitch, bool loop = false) {
    VoiceSettings s;
    s.pitch = pitch;
    s.loop = loop;
    return s;
}

TEST(MixerTest, SilenceWithoutVoices) {
    Mixer mixer(RATE);
    auto out = Render(mixer, 16);
    for (float s : out.samples) EXPECT_EQ(s, 0.0f);
}

TEST(MixerTest, VoicesSumScaledByTheirVolumeAndTheMaster) {
    struct Case {
        float volumeA, volumeB, master, expected;
    };
    for (const Case& c : {Case{1, 1, 1, 0.75f}, Case{0.5f, 1, 1, 0.625f}, Case{1, 0, 1, 0.25f},
                          Case{1, 1, 0.5f, 0.375f}, Case{0, 0, 1, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << "volumes " << c.volumeA << "/" << c.volumeB << " master " << c.master);
        Mixer mixer(RATE);
        mixer.SetMasterVolume(c.master);
        VoiceSettings a, b;
        a.volume = c.volumeA;
        b.volume = c.volumeB;
        mixer.Play(ConstantClip(0.01f, 0.25f), a);
        mixer.Play(ConstantClip(0.01f, 0.5f), b);
        auto out = Render(mixer, 8);
        for (size_t f = 0; f < 8; ++f) {
            EXPECT_FLOAT_EQ(out.Left(f), c.expected);
            EXPECT_FLOAT_EQ(out.Right(f), c.expected);
        }
    }
}

TEST(MixerTest, LoudSumsAreClampedToFullScale) {
    Mixer mixer(RATE);
    mixer.Play(ConstantClip(0.01f, 0.8f));
    mixer.Play(ConstantClip(0.01f, 0.8f));
    mixer.Play(ConstantClip(0.01f, -0.1f, 2));
    EXPECT_FLOAT_EQ(Render(mixer, 4).Left(0), 1.0f);

    Mixer negative(RATE);
    negative.Play(ConstantClip(0.01f, -0.7f));
    negative.Play(ConstantClip(0.01f, -0.7f));
    EXPECT_FLOAT_EQ(Render(negative, 4).Right(3), -1.0f);
}

TEST(MixerTest, MonoFeedsBothChannelsAndStereoKeepsThem) {
    Mixer mixer(RATE);
    auto stereo = engine::AudioClip::FromSamples("lr", {0.1f, -0.3f, 0.1f, -0.3f, 0.1f, -0.3f}, 2, RATE);
    mixer.Play(stereo);
    mixer.Play(ConstantClip(0.01f, 0.2f, 1));
    auto out = Render(mixer, 2);
    EXPECT_FLOAT_EQ(out.Left(0), 0.3f);
    EXPECT_FLOAT_EQ(out.Right(0), -0.1f);
}

TEST(MixerTest, PitchSetsHowManyClipFramesEachOutputFrameConsumes) {
    struct Case {
        float pitch;
        int clipRate;
        double framesPerOutputFrame;
    };
    for (const Case& c : {Case{1, RATE, 1.0}, Case{2, RATE, 2.0}, Case{0.5f, RATE, 0.5}, Case{1, RATE / 2, 0.5},
                          Case{2, RATE / 2, 1.0}, Case{1.5f, RATE, 1.5}}) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " clip rate " << c.clipRate);
        Mixer mixer(RATE);
        auto clip = RampClip(4000, 0.0001f, c.clipRate);
        VoiceHandle voice = mixer.Play(clip, WithPitch(c.pitch));
        auto out = Render(mixer, 200);
        EXPECT_NEAR(mixer.Time(voice), 200 * c.framesPerOutputFrame / c.clipRate, 1e-9);
        // Output frame k reads the clip at k * step, interpolated between neighbours.
        for (size_t k : {0u, 1u, 7u, 199u})
            EXPECT_NEAR(out.Left(k), static_cast<float>(static_cast<double>(k) * c.framesPerOutputFrame) * 0.0001f,
                        1e-6);
    }
}

TEST(MixerTest, AOneShotEndsMidBufferAndLeavesSilence) {
    Mixer mixer(RATE);
    VoiceHandle voice = mixer.Play(ConstantClip(10.0f / RATE, 0.5f));
    auto out = Render(mixer, 16);
    EXPECT_FLOAT_EQ(out.Left(9), 0.5f);
    for (size_t f = 10; f < 16; ++f) EXPECT_EQ(out.Left(f), 0.0f) << "frame " << f;
    EXPECT_FALSE(mixer.IsActive(voice));
    EXPECT_EQ(mixer.Time(voice), 0.0);
    EXPECT_EQ(mixer.ActiveVoiceCount(), 0u);
}

TEST(MixerTest, ALoopWrapsAndClearingTheFlagEndsItAfterThePass) {
    Mixer mixer(RATE);
    auto clip = engine::AudioClip::FromSamples("four", {0.1f, 0.2f, 0.3f, 0.4f}, 1, RATE);
    VoiceHandle voice = mixer.Play(clip, WithPitch(1, true));
    auto out = Render(mixer, 10);
    const float expected[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.1f, 0.2f, 0.3f, 0.4f, 0.1f, 0.2f};
    for (size_t f = 0; f < 10; ++f) EXPECT_FLOAT_EQ(out.Left(f), expected[f]) << "frame " << f;
    EXPECT_TRUE(mixer.IsActive(voice));

    mixer.SetLoop(voice, false);
    out = Render(mixer, 4);
    EXPECT_FLOAT_EQ(out.Left(1), 0.4f);
    EXPECT_EQ(out.Left(2), 0.0f);
    EXPECT_FALSE(mixer.IsActive(voice));
}

TEST(MixerTest, APausedVoiceIsSilentAndHoldsItsPosition) {
    Mixer mixer(RATE);
    auto clip = RampClip(1000);
    VoiceHandle voice = mixer.Play(clip);
    Render(mixer, 100);
    mixer.SetPaused(voice, true);
    auto paused = Render(mixer, 100);
    for (float s : paused.samples) EXPECT_EQ(s, 0.0f);
    mixer.Advance(500);
    EXPECT_TRUE(mixer.IsActive(voice));
    EXPECT_NEAR(mixer.Time(voice), 100.0 / RATE, 1e-12);
    mixer.SetPaused(voice, false);
    EXPECT_FLOAT_EQ(Render(mixer, 1).Left(0), 0.1f);  // clip frame 100
}

TEST(MixerTest, AdvanceMovesVoicesExactlyAsRenderDoes) {
    for (float pitch : {1.0f, 2.0f, 0.75f, 1.1f}) {
        for (bool loop : {false, true}) {
            SCOPED_TRACE(testing::Message() << "pitch " << pitch << (loop ? " looped" : ""));
            Mixer rendered(RATE), advanced(RATE);
            auto clip = RampClip(1000);
            VoiceHandle a = rendered.Play(clip, WithPitch(pitch, loop));
            VoiceHandle b = advanced.Play(clip, WithPitch(pitch, loop));
            for (int chunk : {300, 300, 300}) {
                Render(rendered, chunk);
                advanced.Advance(chunk);
                EXPECT_EQ(rendered.IsActive(a), advanced.IsActive(b));
                EXPECT_NEAR(rendered.Time(a), advanced.Time(b), 1e-9);
            }
        }
    }
}

TEST(MixerTest, AStaleHandleNeitherReadsNorChangesTheVoiceThatReusedItsSlot) {
    Mixer mixer(RATE);
    VoiceHandle old = mixer.Play(ConstantClip(0.001f, 0.5f));
    mixer.Stop(old);
    VoiceHandle fresh = mixer.Play(ConstantClip(0.01f, 0.5f));
    EXPECT_EQ(old.slot, fresh.slot);
    mixer.SetVolume(old, 0);
    mixer.SetPaused(old, true);
    EXPECT_FALSE(mixer.IsActive(old));
    EXPECT_TRUE(mixer.IsActive(fresh));
    EXPECT_FALSE(mixer.IsPaused(fresh));
    EXPECT_FLOAT_EQ(Render(mixer, 1).Left(0), 0.5f);
}

TEST(MixerTest, EndedVoicesKeepTheirClipUntilReleased) {
    Mixer mixer(RATE);
    auto clip = ConstantClip(0.001f);
    mixer.Play(clip);
    Render(mixer, 100);
    EXPECT_EQ(clip.use_count(), 2) << "the audio thread must not drop the last reference";
    mixer.ReleaseEnded();
    EXPECT_EQ(clip.use_count(), 1);
}

TEST(MixerTest, SetTimeSeeksWithinTheClip) {
    Mixer mixer(RATE);
    VoiceHandle voice = mixer.Play(RampClip(1000));
    mixer.SetTime(voice, 500.0 / RATE);
    EXPECT_FLOAT_EQ(Render(mixer, 1).Left(0), 0.5f);
    mixer.SetTime(voice, 99.0);
    EXPECT_TRUE(mixer.IsActive(voice));
    EXPECT_LT(mixer.Time(voice), 1000.0 / RATE);
}

TEST(MixerTest, NothingPlaysWithoutAClip) {
    Mixer mixer(RATE);
    EXPECT_FALSE(mixer.Play(nullptr).IsValid());
    EXPECT_EQ(mixer.ActiveVoiceCount(), 0u);
}

}  // namespace
