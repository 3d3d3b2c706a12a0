/*
 * Runs `AudioSource` components inside a real engine and checks what playing does over time. Each
 * test gets a source from the fixture, steps the engine in fixed frames and then looks from two
 * sides: the source's own state (`IsPlaying`, `Time`) and the mixer's voice count or rendered
 * output. Frames move the play position. Fields written directly reach a playing voice only once a
 * frame has run, while the setters work at once, so the order of writing, stepping and checking
 * matters in each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/base/Log.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::AudioSystem;
using engine::Engine;
using engine::GameObject;
using engine::ManualClock;
using engine::testing::ConstantClip;

// Seconds per frame. The half-second clip lasts exactly ten of these at pitch 1, so expected
// positions and ends can be worked out in whole frames.
constexpr double FRAME = 0.05;

// No device is opened: the audio system keeps time with the frames.
class AudioSourceTest : public ::testing::Test {
protected:
    // The returned pointer is borrowed: it is dead once its game object is destroyed. A null clip
    // is allowed. Nothing sounds until the test calls `Play`.
    AudioSource* MakeSource(std::shared_ptr<AudioClip> clip, const char* name = "Speaker") {
        auto* source = GameObject::Create(name)->AddComponent<AudioSource>();
        source->SetClip(std::move(clip));
        return source;
    }
    // Rounds to whole frames rather than truncating, because a quotient such as 0.3 / 0.05 can
    // land just under 6 and would lose a frame.
    void StepSeconds(double seconds) { engine.StepFrames(static_cast<int>(std::lround(seconds / FRAME)), FRAME); }
    // Counts across the whole mixer, not for one source, so a voice left over from an earlier loop
    // pass would show up here.
    size_t ActiveVoices() {
        return Audio().WithMixer([](engine::audio::Mixer& m) { return m.ActiveVoiceCount(); });
    }
    // The first output frame the mixer would produce now.
    // What the mix holds once gain ramps are over and the limiter's delay has passed.
    float Output() {
        // Samples are interleaved stereo, so 512 frames need 1024 floats. Rendering also moves the
        // playing voices on by those frames.
        constexpr int FRAMES = 512;
        std::vector<float> frames(2 * FRAMES);
        Audio().WithMixer([&frames](engine::audio::Mixer& m) { m.Render(frames.data(), FRAMES); });
        // Index 1022 is the left sample of the last frame, the one furthest from any ramp at the
        // start of the buffer.
        return frames[2 * FRAMES - 2];
    }
    AudioSystem& Audio() { return engine.Extension<AudioSystem>(); }

    // The clock is manual, so a test covers seconds of play without waiting for them. GoogleTest
    // builds a new fixture for each test, so no time scale or source carries over. The member
    // shares its name with the namespace, yet `engine::` still compiles because lookup before `::`
    // ignores variables.
    Engine engine{std::make_unique<ManualClock>()};
    std::shared_ptr<AudioClip> halfSecond = ConstantClip(0.5f);
};

TEST_F(AudioSourceTest, APlayEndsAfterTheClipLengthDividedByThePitch) {
    for (float pitch : {1.0f, 2.0f, 0.5f, 1.25f}) {
        SCOPED_TRACE(testing::Message() << "pitch " << pitch);
        AudioSource* source = MakeSource(halfSecond);
        source->pitch = pitch;
        source->Play();
        // At pitch 1.25 the clip is heard for 0.5 / 1.25 = 0.4 s. Seven frames in, 0.35 s have
        // passed and the position in the clip is 0.35 * 1.25 = 0.4375 s. `Time` counts clip
        // seconds, not heard ones.
        const double heard = halfSecond->Length() / pitch;
        StepSeconds(heard - FRAME);
        EXPECT_TRUE(source->IsPlaying());
        EXPECT_NEAR(source->Time(), (heard - FRAME) * pitch, 1e-3);
        // One frame reaches the end and the second goes past it, so the check does not rest on
        // rounding at the boundary.
        StepSeconds(2 * FRAME);
        EXPECT_FALSE(source->IsPlaying());
        EXPECT_EQ(source->Time(), 0.0f);
        engine::DestroyImmediate(source->GetGameObject());
    }
}

TEST_F(AudioSourceTest, ALoopPlaysOnUntilTheFlagIsCleared) {
    AudioSource* source = MakeSource(halfSecond);
    source->loop = true;
    source->Play();
    StepSeconds(2.2);
    EXPECT_TRUE(source->IsPlaying());
    // Four full passes take 2.0 s, which leaves 0.2 s into the fifth.
    EXPECT_NEAR(source->Time(), 0.2, 1e-3);
    source->loop = false;  // as a template or a plain write would: picked up at the end of the frame
    // This moves the position from 0.2 to 0.45 s, still inside the pass. The next 0.1 s crosses
    // 0.5 s, where the voice now ends instead of wrapping.
    StepSeconds(0.25);
    EXPECT_TRUE(source->IsPlaying()) << "the current pass finishes";
    StepSeconds(0.1);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndUnPauseOrPlayResumes) {
    AudioSource* source = MakeSource(halfSecond);
    source->Play();
    StepSeconds(0.2);
    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(source->IsPaused());
    // Twice the clip's length: a voice that kept running would have ended or moved on.
    StepSeconds(1.0);
    EXPECT_NEAR(source->Time(), 0.2, 1e-3);

    source->UnPause();
    EXPECT_TRUE(source->IsPlaying());
    StepSeconds(0.1);
    EXPECT_NEAR(source->Time(), 0.3, 1e-3);

    source->Pause();
    source->Play();
    EXPECT_NEAR(source->Time(), 0.3, 1e-3) << "Play on a paused source resumes it";
    // From 0.3 s this reaches 0.55 s, past the end. Had `Play` restarted the clip, it would still
    // be at 0.25 s.
    StepSeconds(0.25);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, StopRewindsAndPlayRestartsFromTheBeginning) {
    AudioSource* source = MakeSource(halfSecond);
    source->Play();
    StepSeconds(0.3);
    // On a source that is already playing, `Play` starts over, unlike on a paused one, where it
    // resumes.
    source->Play();
    EXPECT_NEAR(source->Time(), 0.0, 1e-6);
    StepSeconds(0.3);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->Time(), 0.0f);
    EXPECT_EQ(ActiveVoices(), 0u);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(ActiveVoices(), 1u);
}

TEST_F(AudioSourceTest, VolumeAndMuteReachThePlayingVoice) {
    struct Case {
        float volume;
        bool mute;
        float heard;
    };
    // The clip holds 0.5 throughout, so the output is 0.5 times the volume: half volume gives
    // 0.25. Muting gives zero even at full volume.
    for (const Case& c : {Case{1, false, 0.5f}, Case{0.5f, false, 0.25f}, Case{0, false, 0}, Case{1, true, 0}}) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << (c.mute ? " muted" : ""));
        AudioSource* direct = MakeSource(halfSecond);
        direct->Play();
        direct->volume = c.volume;
        direct->mute = c.mute;
        // The plain field writes above need this frame to reach the voice.
        engine.StepFrames(1, FRAME);
        EXPECT_FLOAT_EQ(Output(), c.heard);
        // Without this the voice would be summed into the next source's output.
        direct->Stop();

        AudioSource* set = MakeSource(halfSecond);
        set->Play();
        set->SetVolume(c.volume);
        set->SetMute(c.mute);
        EXPECT_FLOAT_EQ(Output(), c.heard) << "setters apply at once";
        EXPECT_TRUE(set->IsPlaying()) << "a muted source keeps playing";
        set->Stop();
    }
}

// A NaN volume would turn every mixed sample into NaN; a pitch of -1e30 or NaN
// would make the voice's step undefined. Neither reaches the mixer.
TEST_F(AudioSourceTest, VolumesAndPitchesThatCannotPlayAreRefused) {
    struct Case {
        const char* field;
        float value;
    };
    for (const Case& c : {Case{"volume", NAN}, Case{"volume", -0.5f}, Case{"volume", 2}, Case{"pitch", NAN},
                          Case{"pitch", -1e30f}, Case{"pitch", INFINITY}}) {
        SCOPED_TRACE(testing::Message() << c.field << " " << c.value);
        AudioSource* source = MakeSource(halfSecond);
        source->Play();
        // A new capture for each case, so that a warning from an earlier one cannot satisfy the
        // check.
        engine::ScopedLogCapture log;
        std::string(c.field) == "volume" ? source->SetVolume(c.value) : source->SetPitch(c.value);
        EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, std::string(c.field) + " ")) << "named in a warning";
        EXPECT_FLOAT_EQ(source->volume, 1);
        EXPECT_FLOAT_EQ(source->pitch, 1);
        EXPECT_FLOAT_EQ(Output(), 0.5f) << "the voice plays on as before";
        // Set directly, the field still reaches the mixer as something it can play.
        (std::string(c.field) == "volume" ? source->volume : source->pitch) = c.value;
        // The setter refused the value, but a direct write leaves it in the field until this frame
        // passes it on. The check after it asks only for a finite sample, not for a particular
        // level.
        engine.StepFrames(1, FRAME);
        EXPECT_TRUE(std::isfinite(Output()));
        source->Stop();
    }
    engine::ScopedLogCapture log;
    auto tmpl = engine::Template::FromJson(
        nlohmann::json::parse(R"({"name": "Speaker", "components": [{"type": "engine::AudioSource", "pitch": -1e30,
                                   "volume": 7, "playOnAwake": false}]})"),
        "speaker.json");
    // An out-of-range number in a template is logged as an error and the field keeps its default
    // of 1, so the object is still created.
    GameObject* object = engine::Instantiate(*tmpl);
    EXPECT_FLOAT_EQ(object->GetComponent<AudioSource>()->pitch, 1);
    EXPECT_FLOAT_EQ(object->GetComponent<AudioSource>()->volume, 1);
    EXPECT_TRUE(
        log->Contains(engine::LogLevel::Error, "engine::AudioSource.pitch: number -1e+30 is outside the range 0 to 16"))
        << testing::PrintToString(log->Messages());
    EXPECT_TRUE(
        log->Contains(engine::LogLevel::Error, "engine::AudioSource.volume: number 7 is outside the range 0 to 1"));
    engine::DestroyImmediate(object);
}

TEST_F(AudioSourceTest, ManySourcesPlayAtOnceAndEachEndsAtItsOwnLength) {
    std::vector<AudioSource*> sources;
    for (int i = 1; i <= 20; ++i) {
        // Source i lasts i tenths of a second at a level of 0.01. Twenty of them add up to 0.2,
        // whereas twenty at the default 0.5 would sum to 10.
        sources.push_back(MakeSource(ConstantClip(0.1f * static_cast<float>(i), 0.01f)));
        sources.back()->Play();
    }
    EXPECT_EQ(ActiveVoices(), 20u);
    EXPECT_FLOAT_EQ(Output(), 0.2f);
    for (int i = 1; i <= 20; ++i) {
        StepSeconds(0.1);
        // After i steps source i has just run out, while source i + 1, stored at index i, has
        // about a tenth of a second left.
        EXPECT_FALSE(sources[static_cast<size_t>(i - 1)]->IsPlaying()) << "source " << i;
        if (i < 20) {
            EXPECT_TRUE(sources[static_cast<size_t>(i)]->IsPlaying()) << "source " << i + 1;
        }
    }
    EXPECT_EQ(ActiveVoices(), 0u);
}

TEST_F(AudioSourceTest, DisablingDeactivatingOrDestroyingTheSourceStopsItsVoice) {
    enum class Ending { Disable, Deactivate, Destroy, DestroyImmediate };
    for (Ending ending : {Ending::Disable, Ending::Deactivate, Ending::Destroy, Ending::DestroyImmediate}) {
        SCOPED_TRACE(static_cast<int>(ending));
        AudioSource* source = MakeSource(halfSecond);
        // A looping voice never runs out by itself, so a count of zero can only come from the
        // ending under test.
        source->loop = true;
        source->Play();
        ASSERT_EQ(ActiveVoices(), 1u);
        switch (ending) {
            case Ending::Disable:
                source->SetEnabled(false);
                break;
            case Ending::Deactivate:
                source->GetGameObject()->SetActive(false);
                break;
            case Ending::Destroy:
                engine::Destroy(source->GetGameObject());
                break;
            case Ending::DestroyImmediate:
                engine::DestroyImmediate(source->GetGameObject());
                break;
        }
        // Gives an ending that is carried out during the frame, rather than at the call, the
        // chance to take effect.
        engine.StepFrames(1, FRAME);
        EXPECT_EQ(ActiveVoices(), 0u);
        // Only these two endings leave the component alive. After the others `source` dangles and
        // must not be touched.
        if (ending == Ending::Disable || ending == Ending::Deactivate) {
            EXPECT_FALSE(source->IsPlaying());
            engine::DestroyImmediate(source->GetGameObject());
        }
    }
}

TEST_F(AudioSourceTest, PlayingNeedsAClipAndAnEnabledSource) {
    AudioSource* empty = MakeSource(nullptr);
    empty->Play();
    EXPECT_FALSE(empty->IsPlaying());

    // The distinct name lets the check below see that the warning says which object was refused.
    AudioSource* disabled = MakeSource(halfSecond, "Muffled");
    disabled->SetEnabled(false);
    engine::ScopedLogCapture log;
    disabled->Play();
    EXPECT_FALSE(disabled->IsPlaying());
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "'Muffled'"));
}

TEST_F(AudioSourceTest, ChangingTheClipStopsTheOldOne) {
    AudioSource* source = MakeSource(halfSecond);
    source->Play();
    source->SetClip(ConstantClip(1.0f));
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(ActiveVoices(), 0u);
    source->Play();
    // Past the old clip's 0.5 s but within the new one's 1.0 s, so still playing shows that the
    // new clip is the one heard.
    StepSeconds(0.75);
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioSourceTest, ATemplateSourcePlaysOnAwakeUnlessToldNot) {
    // The root is shared by everything that loads resources, so it is set back at the end of the
    // test.
    engine::Resources::SetRoot(std::string(FABULA_SOURCE_DIR) + "/content");
    for (bool playOnAwake : {true, false}) {
        SCOPED_TRACE(playOnAwake ? "playOnAwake" : "silent until played");
        auto tmpl = engine::Template::FromJson(nlohmann::json{{"name", "Ticker"},
                                                              {"components",
                                                               {{{"type", "engine::AudioSource"},
                                                                 {"clip", "audio/level/click"},
                                                                 {"volume", 0.25},
                                                                 {"pitch", 2},
                                                                 {"playOnAwake", playOnAwake}}}}},
                                               "ticker");
        GameObject* object = engine::Instantiate(*tmpl);
        auto* source = object->GetComponent<AudioSource>();
        ASSERT_TRUE(source && source->clip);
        EXPECT_EQ(source->clip->Name(), "click");
        EXPECT_FLOAT_EQ(source->volume, 0.25f);
        EXPECT_EQ(source->IsPlaying(), playOnAwake);
        // Rounding to whole frames drops at most half a frame, so the extra one keeps the step
        // beyond the end.
        StepSeconds(source->clip->Length() / 2 + FRAME);
        EXPECT_FALSE(source->IsPlaying()) << "pitch 2 plays the click in half its length";
        engine::DestroyImmediate(object);
    }
    engine::Resources::SetRoot("content");
}

TEST_F(AudioSourceTest, TimeFollowsUnscaledFramesAndStopsWhileTheApplicationIsPaused) {
    AudioSource* source = MakeSource(halfSecond);
    source->Play();
    // If sound followed scaled time, the 0.2 s stepped next would move it by only 0.05 s.
    engine.GetTime().SetTimeScale(0.25f);
    StepSeconds(0.2);
    EXPECT_NEAR(source->Time(), 0.2, 1e-3);
    engine.SetApplicationPaused(true);
    StepSeconds(0.2);
    EXPECT_NEAR(source->Time(), 0.2, 1e-3);
    engine.SetApplicationPaused(false);
    StepSeconds(0.1);
    EXPECT_NEAR(source->Time(), 0.3, 1e-3);
}

}  // namespace
