/*
 * Drives a Mixer offline at 48 kHz and checks its output sample by sample. Most tests start voices
 * with Play, pull interleaved stereo through the Render helper and read it back through Rendered.
 * Sound leaves the mixer LATENCY frames after it is mixed and gain changes ramp over RAMP frames,
 * so level checks wait for SETTLE frames or offset their index by LATENCY. Each test builds its
 * own mixers, and successive Render or Advance calls on one mixer continue the same playback, so
 * their order matters. Handles returned by Play stay usable for queries after the voice has ended.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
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
// Delay of the limiter: at pitch 1, output frame f carries the clip frame f - LATENCY. Voice
// positions run ahead of what is heard by this much.
constexpr int LATENCY = Mixer::LATENCY_FRAMES;
constexpr int RAMP = static_cast<int>(Mixer::RAMP_SECONDS * RATE);  // 240 frames
// Long enough for a voice to fade in and to come out of the limiter's delay.
constexpr int SETTLE = RAMP + LATENCY + 29;

// Interleaved stereo output: frame n sits at samples 2n (left) and 2n + 1 (right). The accessors
// do not check their index, so callers must stay below Frames().
struct Rendered {
    std::vector<float> samples;
    float Left(size_t frame) const { return samples[2 * frame]; }
    float Right(size_t frame) const { return samples[2 * frame + 1]; }
    size_t Frames() const { return samples.size() / 2; }
    // The largest change between neighbouring left samples: a click is a jump.
    float LargestStep() const {
        float largest = 0;
        // Starts at frame 1 because each step needs a predecessor; with fewer than two frames the
        // result is 0. A jump across two separate Render calls is not seen here.
        for (size_t f = 1; f < Frames(); ++f) largest = std::max(largest, std::fabs(Left(f) - Left(f - 1)));
        return largest;
    }
    // Amplitude of a sine of `frequency` in the left channel over [from, from + count).
    double Amplitude(double frequency, size_t from, size_t count) const {
        // Correlates the signal with a rotating unit vector at the wanted frequency. Other
        // frequencies cancel out if the window holds whole cycles of them and of the measured one.
        std::complex<double> sum;
        for (size_t n = 0; n < count; ++n)
            sum += static_cast<double>(Left(from + n)) *
                   std::polar(1.0, -2 * M_PI * frequency * static_cast<double>(n) / RATE);
        // A matching sine of amplitude A sums to A * count / 2, hence the factor 2: with A = 0.5
        // and 4800 frames, |sum| is 1200 and the result 0.5. Taking the magnitude makes the phase
        // irrelevant.
        return 2 * std::abs(sum) / static_cast<double>(count);
    }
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

// Mono clip at the mixer's own rate, so pitch 1 needs no resampling. The phase is in radians and
// the frame count is truncated to a whole number.
std::shared_ptr<engine::AudioClip> SineClip(float frequency, float seconds, float amplitude = 1, float phase = 0) {
    const auto frames = static_cast<size_t>(seconds * RATE);
    std::vector<float> samples(frames);
    for (size_t i = 0; i < frames; ++i)
        samples[i] =
            amplitude * static_cast<float>(std::sin(2 * M_PI * frequency * static_cast<double>(i) / RATE + phase));
    return engine::AudioClip::FromSamples("sine", std::move(samples), 1, RATE);
}

TEST(MixerTest, SilenceWithoutVoices) {
    Mixer mixer(RATE);
    auto out = Render(mixer, 16);
    // The buffer was prefilled with 99, so zeros prove that silence is written out even when no
    // voice is playing.
    for (float s : out.samples) EXPECT_EQ(s, 0.0f);
}

TEST(MixerTest, VoicesSumScaledByTheirVolumeAndTheMaster) {
    struct Case {
        float volumeA, volumeB, master, expected;
    };
    // The expected level is (0.25 * volumeA + 0.5 * volumeB) * master: volumes 0.5 and 1 give
    // 0.125 + 0.5 = 0.625. The totals stay at 0.75 or below, so the limiter has nothing to turn
    // down.
    for (const Case& c : {Case{1, 1, 1, 0.75f}, Case{0.5f, 1, 1, 0.625f}, Case{1, 0, 1, 0.25f},
                          Case{1, 1, 0.5f, 0.375f}, Case{0, 0, 1, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << "volumes " << c.volumeA << "/" << c.volumeB << " master " << c.master);
        Mixer mixer(RATE);
        mixer.SetMasterVolume(c.master);
        VoiceSettings a, b;
        a.volume = c.volumeA;
        b.volume = c.volumeB;
        mixer.Play(ConstantClip(0.05f, 0.25f), a);
        mixer.Play(ConstantClip(0.05f, 0.5f), b);
        auto out = Render(mixer, SETTLE + 8);
        for (size_t f = SETTLE; f < out.Frames(); ++f) {
            EXPECT_FLOAT_EQ(out.Left(f), c.expected);
            EXPECT_FLOAT_EQ(out.Right(f), c.expected);
        }
    }
}
TEST(MixerTest, LoudMixesAreLimitedSmoothlyInsteadOfClipped) {
    // Eight voices at 0.3 peak well above full scale (hard clamping pinned
    // about 9% of these samples at the rail).
    Mixer mixer(RATE);
    VoiceSettings loud;
    loud.volume = 0.3f;
    // Harmonics from 110 to 880 Hz with staggered phases, which gives an uneven waveform rather
    // than eight copies of one sine.
    for (int i = 0; i < 8; ++i) mixer.Play(SineClip(110.0f * static_cast<float>(i + 1), 1, 1, 0.7f * i), loud);
    auto out = Render(mixer, RATE / 2);
    size_t pinned = 0;
    float peak = 0;
    for (float s : out.samples) {
        peak = std::max(peak, std::fabs(s));
        // Counts samples flattened against full scale. A peak check alone would not tell a smooth
        // limiter from a clamp.
        if (std::fabs(s) >= 0.999f) ++pinned;
    }
    EXPECT_EQ(pinned, 0u);
    EXPECT_LE(peak, engine::audio::Limiter::THRESHOLD + 1e-6f);
    EXPECT_GT(peak, 0.9f) << "turned down to the threshold, not far below it";

    // A constant too loud for full scale settles at the threshold.
    Mixer constant(RATE);
    // Two voices at 0.8 sum to 1.6, so the limiter must hold a steady gain reduction. Only the
    // last frame is checked, after the gain has had time to settle.
    constant.Play(ConstantClip(0.5f, 0.8f));
    constant.Play(ConstantClip(0.5f, 0.8f));
    EXPECT_NEAR(Render(constant, 4 * SETTLE).Right(4 * SETTLE - 1), engine::audio::Limiter::THRESHOLD, 1e-5f);
}

TEST(MixerTest, AQuietMixPassesTheLimiterUnchangedOnlyDelayed) {
    Mixer mixer(RATE);
    auto clip = SineClip(1000, 0.1f, 0.9f);
    mixer.Play(clip);
    auto out = Render(mixer, 2000);
    // The comparison is exact, so even a gain a hair below 1 would fail. Checking starts at SETTLE
    // because the fade-in still scales the earlier frames; ASSERT stops at the first mismatch
    // instead of reporting every later frame.
    for (size_t f = SETTLE; f < out.Frames(); ++f)
        ASSERT_EQ(out.Left(f), clip->Samples()[f - LATENCY]) << "frame " << f;
}
TEST(MixerTest, MonoFeedsBothChannelsAndStereoKeepsThem) {
    Mixer mixer(RATE);
    std::vector<float> lr;
    for (int i = 0; i < 1000; ++i) lr.insert(lr.end(), {0.1f, -0.3f});
    mixer.Play(engine::AudioClip::FromSamples("lr", lr, 2, RATE));
    // The mono 0.2 is added to both sides: left 0.1 + 0.2 = 0.3, right -0.3 + 0.2 = -0.1.
    mixer.Play(ConstantClip(0.05f, 0.2f, 1));
    auto out = Render(mixer, SETTLE + 1);
    EXPECT_FLOAT_EQ(out.Left(SETTLE), 0.3f);
    EXPECT_FLOAT_EQ(out.Right(SETTLE), -0.1f);
}
TEST(MixerTest, PitchSetsHowManyClipFramesEachOutputFrameConsumes) {
    struct Case {
        float pitch;
        int clipRate;
        double framesPerOutputFrame;
    };
    // The step is pitch * clipRate / RATE: pitch 2 on a clip at half the rate gives 2 * 0.5 = 1
    // clip frame per output frame.
    for (const Case& c : {Case{1, RATE, 1.0}, Case{2, RATE, 2.0}, Case{0.5f, RATE, 0.5}, Case{1, RATE / 2, 0.5},
                          Case{2, RATE / 2, 1.0}, Case{1.5f, RATE, 1.5}}) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " clip rate " << c.clipRate);
        Mixer mixer(RATE);
        // Each clip frame is 0.0001 higher than the last, so an output value reveals the clip
        // position it was read from. At the largest step, 2, the 600 output frames use 1200 of the
        // 4000 frames, so the clip does not end.
        auto clip = RampClip(4000, 0.0001f, c.clipRate);
        VoiceHandle voice = mixer.Play(clip, WithPitch(c.pitch));
        auto out = Render(mixer, 600);
        // Time is in clip seconds and counts frames already mixed, without subtracting the
        // limiter's delay. At pitch 2 it is 600 * 2 / 48000 = 0.025 s.
        EXPECT_NEAR(mixer.Time(voice), 600 * c.framesPerOutputFrame / c.clipRate, 1e-9);
        // Output frame k (after the limiter's delay) reads the clip at k * step, between its frames.
        for (size_t k : {size_t{SETTLE}, size_t{400}, size_t{599}}) {
            const double position = static_cast<double>(k - LATENCY) * c.framesPerOutputFrame;
            EXPECT_NEAR(out.Left(k), position * 0.0001, 2e-6);
        }
    }
}

TEST(MixerTest, FasterPlaybackIsFilteredSoItsHighsDoNotFoldBack) {
    // An 18 kHz tone at pitch 1.5 would be 27 kHz, beyond what 48 kHz can
    // carry: with plain interpolation it came back as a 21 kHz alias at -3 dB.
    struct Case {
        float frequency, pitch;
        double heard, expected;  // the frequency to measure, and its amplitude
    };
    // A tone is heard at frequency * pitch. The first case exceeds half the output rate, so the
    // place to look is its mirror image, 48000 - 27000 = 21000 Hz, where nothing should be found.
    for (const Case& c : {Case{18000, 1.5f, 21000, 0}, Case{1000, 1.5f, 1500, 0.5}, Case{1000, 0.75f, 750, 0.5},
                          Case{15000, 0.8f, 12000, 0.5}}) {
        SCOPED_TRACE(testing::Message() << c.frequency << " Hz at pitch " << c.pitch);
        Mixer mixer(RATE);
        mixer.Play(SineClip(c.frequency, 1, 0.5f), WithPitch(c.pitch));
        auto out = Render(mixer, 8000);
        // Skips the fade-in and delay, then measures 4800 frames, a tenth of a second. Each
        // measured frequency is a multiple of 10 Hz and so fits whole cycles into that window.
        const double amplitude = out.Amplitude(c.heard, 2000, 4800);
        // Amplitudes are taken relative to the clip's 0.5, so -60 dB means an alias below 0.0005.
        if (c.expected == 0)
            EXPECT_LT(20 * std::log10(amplitude / 0.5), -60) << "alias amplitude " << amplitude;
        else
            EXPECT_NEAR(amplitude, c.expected, c.expected * 0.012) << "within 0.1 dB in the passband";
    }
}
TEST(MixerTest, AOneShotEndsMidBufferAndLeavesSilence) {
    Mixer mixer(RATE);
    VoiceHandle voice = mixer.Play(ConstantClip(400.0f / RATE, 0.5f));
    auto out = Render(mixer, 1000);
    // Clip frame 399 is the last and still comes out at full level: a natural end has no fade-out,
    // unlike Stop.
    EXPECT_FLOAT_EQ(out.Left(399 + LATENCY), 0.5f);
    for (size_t f = 400 + LATENCY; f < out.Frames(); ++f) EXPECT_EQ(out.Left(f), 0.0f) << "frame " << f;
    EXPECT_FALSE(mixer.IsActive(voice));
    // An ended voice reports time 0, not the length of its clip.
    EXPECT_EQ(mixer.Time(voice), 0.0);
    EXPECT_EQ(mixer.ActiveVoiceCount(), 0u);
}
TEST(MixerTest, ALoopWrapsAndClearingTheFlagEndsItAfterThePass) {
    Mixer mixer(RATE);
    auto clip = engine::AudioClip::FromSamples("four", {0.1f, 0.2f, 0.3f, 0.4f}, 1, RATE);
    VoiceHandle voice = mixer.Play(clip, WithPitch(1, true));
    auto out = Render(mixer, SETTLE + 10);
    const float expected[] = {0.1f, 0.2f, 0.3f, 0.4f};
    for (size_t f = SETTLE; f < out.Frames(); ++f) EXPECT_FLOAT_EQ(out.Left(f), expected[(f - LATENCY) % 4]) << f;
    EXPECT_TRUE(mixer.IsActive(voice));

    // The rest of this pass plays, then silence.
    const size_t at = (SETTLE + 10) % 4;
    mixer.SetLoop(voice, false);
    out = Render(mixer, LATENCY + 4);
    for (size_t f = at; f < 4; ++f) EXPECT_FLOAT_EQ(out.Left(LATENCY + f - at), expected[f]);
    EXPECT_EQ(out.Left(LATENCY + 4 - at), 0.0f);
    EXPECT_FALSE(mixer.IsActive(voice));
}
TEST(MixerTest, APausedVoiceFadesOutThenIsSilentAndHoldsItsPosition) {
    Mixer mixer(RATE);
    auto clip = RampClip(10000, 0.0001f);
    VoiceHandle voice = mixer.Play(clip);
    Render(mixer, 1000);
    mixer.SetPaused(voice, true);
    EXPECT_TRUE(mixer.IsPaused(voice));
    Render(mixer, RAMP + LATENCY);  // the fade-out, out of the delay line
    const double heldAt = mixer.Time(voice);
    // The voice keeps moving through the 240 frames of its fade-out, so it stops near clip frame
    // 1240, give or take two frames.
    EXPECT_NEAR(heldAt, (1000.0 + RAMP) / RATE, 2.0 / RATE) << "moved only while fading";
    auto paused = Render(mixer, 100);
    for (float s : paused.samples) EXPECT_EQ(s, 0.0f);
    mixer.Advance(500);
    EXPECT_TRUE(mixer.IsActive(voice));
    EXPECT_EQ(mixer.Time(voice), heldAt);
    mixer.SetPaused(voice, false);
    auto resumed = Render(mixer, SETTLE);
    // The voice moves on from the held position while fading in. The last output frame carries the
    // clip frame RAMP + 28 = 268 past it, so about (1240 + 268) * 0.0001 = 0.1508.
    EXPECT_NEAR(resumed.Left(SETTLE - 1), (heldAt * RATE + SETTLE - 1 - LATENCY) * 0.0001, 1e-5);
}

TEST(MixerTest, EveryGainChangeGlidesInsteadOfClicking) {
    // A constant at 0.5 is the worst case: without ramps each change is a
    // 0.5 step from one sample to the next.
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*change)(Mixer&, VoiceHandle);
        float after;  // level once the ramp is over
    };
    const Case cases[] = {
        {"start", [](Mixer&, VoiceHandle) {}, 0.5f},
        {"stop", [](Mixer& m, VoiceHandle v) { m.Stop(v); }, 0},
        {"pause", [](Mixer& m, VoiceHandle v) { m.SetPaused(v, true); }, 0},
        {"volume", [](Mixer& m, VoiceHandle v) { m.SetVolume(v, 0.2f); }, 0.1f},
        {"master", [](Mixer& m, VoiceHandle) { m.SetMasterVolume(0); }, 0},
        {"stop all", [](Mixer& m, VoiceHandle) { m.StopAll(); }, 0},
    };
    // A full 0.5 change spread over 240 frames moves about 0.00208 per frame; one percent is added
    // for rounding.
    const float limit = 0.5f / static_cast<float>(RAMP) * 1.01f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mixer mixer(RATE);
        VoiceHandle voice = mixer.Play(ConstantClip(1, 0.5f));
        auto start = Render(mixer, 2 * SETTLE);
        c.change(mixer, voice);
        auto change = Render(mixer, 2 * SETTLE);
        // Starting a voice ramps within the first render, while the other changes ramp within the
        // second, so each case looks at the buffer that holds its own ramp.
        EXPECT_LE(std::string(c.name) == "start" ? start.LargestStep() : change.LargestStep(), limit);
        EXPECT_FLOAT_EQ(change.Left(change.Frames() - 1), c.after);
    }
    // Pausing and resuming glide back up.
    Mixer mixer(RATE);
    VoiceHandle voice = mixer.Play(ConstantClip(1, 0.5f), WithPitch(1));
    Render(mixer, 2 * SETTLE);
    mixer.SetPaused(voice, true);
    Render(mixer, 2 * SETTLE);
    mixer.SetPaused(voice, false);
    auto resumed = Render(mixer, 2 * SETTLE);
    EXPECT_LE(resumed.LargestStep(), limit);
    EXPECT_FLOAT_EQ(resumed.Left(resumed.Frames() - 1), 0.5f);
}

TEST(MixerTest, PitchZeroIsHeldAtTheMinimumSoTheClipStillEnds) {
    for (float pitch : {0.0f, -1.0f}) {
        Mixer mixer(RATE);
        VoiceHandle voice = mixer.Play(ConstantClip(0.01f), WithPitch(pitch));
        mixer.Advance(RATE / 10);
        // 4800 output frames are 0.1 s, in which the clip moves 0.1 * MIN_PITCH seconds. Zero and
        // negative pitches behave alike.
        EXPECT_NEAR(mixer.Time(voice), 0.1 * Mixer::MIN_PITCH, 1e-9);
        mixer.Advance(static_cast<int64_t>(0.01 / Mixer::MIN_PITCH * RATE));
        EXPECT_FALSE(mixer.IsActive(voice)) << "pitch " << pitch;
        VoiceHandle changed = mixer.Play(ConstantClip(0.01f));
        mixer.SetPitch(changed, 0);
        // SetPitch on a playing voice is held at the same minimum. This voice gets no earlier
        // Advance, so 0.011 in place of 0.01 leaves a ten percent margin to reach the end.
        mixer.Advance(static_cast<int64_t>(0.011 / Mixer::MIN_PITCH * RATE));
        EXPECT_FALSE(mixer.IsActive(changed));
    }
}
TEST(MixerTest, AdvanceMovesVoicesExactlyAsRenderDoes) {
    for (float pitch : {1.0f, 2.0f, 0.75f, 1.1f}) {
        for (bool loop : {false, true}) {
            SCOPED_TRACE(testing::Message() << "pitch " << pitch << (loop ? " looped" : ""));
            Mixer rendered(RATE), advanced(RATE);
            auto clip = RampClip(1000);
            VoiceHandle a = rendered.Play(clip, WithPitch(pitch, loop));
            VoiceHandle b = advanced.Play(clip, WithPitch(pitch, loop));
            // Checked after each chunk, not only at the end. At pitch 2 the 1000-frame clip runs
            // out, or wraps, in the second chunk (1200 frames), while at pitch 1.1 the one-shot
            // stops just short, at 990.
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
    VoiceHandle old = mixer.Play(ConstantClip(0.01f, 0.5f));
    mixer.Stop(old);
    EXPECT_FALSE(mixer.IsActive(old)) << "stopped at once for its owner, while it fades out";
    // The fade-out must finish before ReleaseEnded can free the slot for the next Play.
    Render(mixer, SETTLE);
    mixer.ReleaseEnded();
    VoiceHandle fresh = mixer.Play(ConstantClip(0.05f, 0.5f));
    // Guards the test itself: without a reused slot, the stale calls below would prove nothing.
    EXPECT_EQ(old.slot, fresh.slot);
    mixer.SetVolume(old, 0);
    mixer.SetPaused(old, true);
    EXPECT_FALSE(mixer.IsActive(old));
    EXPECT_TRUE(mixer.IsActive(fresh));
    EXPECT_FALSE(mixer.IsPaused(fresh));
    EXPECT_FLOAT_EQ(Render(mixer, 2 * SETTLE).Left(2 * SETTLE - 1), 0.5f);
}
TEST(MixerTest, EndedVoicesKeepTheirClipUntilReleased) {
    Mixer mixer(RATE);
    auto clip = ConstantClip(0.001f);
    mixer.Play(clip);
    Render(mixer, 100);
    // The two references are the local one and the mixer's. The 48-frame clip ended within the 100
    // rendered frames, yet rendering leaves its reference for ReleaseEnded to drop.
    EXPECT_EQ(clip.use_count(), 2) << "the audio thread must not drop the last reference";
    mixer.ReleaseEnded();
    EXPECT_EQ(clip.use_count(), 1);
}

TEST(MixerTest, SetTimeSeeksWithinTheClip) {
    Mixer mixer(RATE);
    VoiceHandle voice = mixer.Play(RampClip(1000));
    Render(mixer, SETTLE);
    mixer.SetTime(voice, 500.0 / RATE);
    // Clip frame 500 of the ramp has the value 0.5 and comes out right after the delay, at full
    // level: seeking does not restart the fade-in.
    EXPECT_FLOAT_EQ(Render(mixer, LATENCY + 1).Left(LATENCY), 0.5f);
    // A time past the end is pulled back inside the clip instead of ending the voice.
    mixer.SetTime(voice, 99.0);
    EXPECT_TRUE(mixer.IsActive(voice));
    EXPECT_LT(mixer.Time(voice), 1000.0 / RATE);
}
TEST(MixerTest, NothingPlaysWithoutAClip) {
    Mixer mixer(RATE);
    // A null clip yields an invalid handle and takes up no voice.
    EXPECT_FALSE(mixer.Play(nullptr).IsValid());
    EXPECT_EQ(mixer.ActiveVoiceCount(), 0u);
}

}  // namespace
