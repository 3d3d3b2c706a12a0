/*
 * Runs the sound service inside a real App and follows audio sources as they move between a free
 * list and a busy list. A play takes the source at the front of the free list, and a finished or
 * stopped one rejoins at the back, so many checks rely on list order. Game time advances only when
 * a test steps frames, which lets several plays overlap at the same instant.
 */
#include "services/audio/SoundService.h"

#include <gtest/gtest.h>

#include "ServicesTestSupport.h"
#include "engine/audio/AudioSource.h"

namespace services::audio {
namespace {

constexpr int FRAMES_PER_SECOND = 30;

// Member order matters: the clips exist before the settings that use them, and the preference
// store opens before the App starts and closes after it is destroyed. The service reference is
// valid only while the App lives.
class SoundServiceTest : public ::testing::Test {
protected:
    static std::shared_ptr<core::GameAudioSettings> AudioSettings(const std::shared_ptr<engine::AudioClip>& tap) {
        auto settings = std::make_shared<core::GameAudioSettings>();
        settings->soundsList.push_back({core::SoundType::TapButton, tap});
        return settings;
    }
    // Steps past `seconds` of game time.
    void Wait(float seconds) { _app.Step(static_cast<int>(seconds * FRAMES_PER_SECOND) + 2); }

    std::shared_ptr<engine::AudioClip> _tap = testing::SilentClip("tap", 0.5f);
    std::shared_ptr<engine::AudioClip> _long = testing::SilentClip("long", 10.0f);
    testing::PrefsFolder _prefs;
    testing::RunningApp _app{{AudioSettings(_tap)}};
    SoundService& _sound = dynamic_cast<SoundService&>(_app.Get<ISoundService>());
};

TEST_F(SoundServiceTest, StartsWithThreeFreeSourcesOnItsObject) {
    EXPECT_EQ(_sound.FreeSources().size(), 3u);
    EXPECT_TRUE(_sound.BusySources().empty());
    for (engine::AudioSource* source : _sound.FreeSources()) EXPECT_EQ(source->GetGameObject(), _sound.GetGameObject());
}

TEST_F(SoundServiceTest, AFourthOverlappingTapGrowsThePoolAndAllComeBackInReturnOrder) {
    // A copy, because the plays below change the service's own list.
    std::vector<engine::AudioSource*> startSources = _sound.FreeSources();
    std::vector<engine::AudioSource*> played;
    for (int i = 0; i < 4; ++i) played.push_back(_sound.PlaySound(core::SoundType::TapButton, false, false));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(played[i], startSources[i]);
    EXPECT_EQ(std::count(startSources.begin(), startSources.end(), played[3]), 0);
    for (engine::AudioSource* source : played) {
        EXPECT_TRUE(source->IsPlaying());
        EXPECT_EQ(source->Clip(), _tap);
    }
    EXPECT_EQ(_sound.BusySources().size(), 4u);

    Wait(0.5f);
    // Equal clips end in the order they started, so the grown pool keeps all four sources, in play
    // order.
    EXPECT_EQ(_sound.FreeSources(), played);
    EXPECT_TRUE(_sound.BusySources().empty());
}

TEST_F(SoundServiceTest, ADisabledServicePlaysNothingAndTakesNoSource) {
    _sound.SetIsEnabled(false);
    EXPECT_EQ(_sound.PlaySound(core::SoundType::TapButton, false, false), nullptr);
    EXPECT_EQ(_sound.PlaySound(_tap, false, true), nullptr);
    core::SoundData record{"tap", _tap, 0.5f, 1.0f};
    EXPECT_EQ(_sound.PlaySound(&record, true), nullptr);
    // Registers the clip under its name first, so the null result below comes from the disabled
    // state and not from a failed lookup.
    _sound.SetSoundClips({_tap});
    EXPECT_EQ(_sound.PlaySound("tap", false, false), nullptr);
    EXPECT_EQ(_sound.FreeSources().size(), 3u);
    EXPECT_TRUE(_sound.BusySources().empty());
}

TEST_F(SoundServiceTest, MissingClipsPlayNothing) {
    // The fixture's settings map only TapButton, so this type has no clip.
    EXPECT_EQ(_sound.PlaySound(core::SoundType::Victory, false, false), nullptr);
    EXPECT_EQ(_sound.PlaySound("UITap", false, true), nullptr);  // SoundClips is empty
    EXPECT_EQ(_sound.PlaySound(std::shared_ptr<engine::AudioClip>(), false, false), nullptr);
    core::SoundData withoutClip{"silent", nullptr, 1.0f, 1.0f};
    EXPECT_EQ(_sound.PlaySound(&withoutClip, true), nullptr);
    // The cast selects the record overload, since a bare nullptr would not say which pointer type
    // is meant.
    EXPECT_EQ(_sound.PlaySound(static_cast<const core::SoundData*>(nullptr), true), nullptr);
    EXPECT_TRUE(_sound.BusySources().empty());
}

TEST_F(SoundServiceTest, RandomPitchStaysInTheBandAndATapAfterItPlaysAtPitchOne) {
    for (int i = 0; i < 50; ++i) {
        engine::AudioSource* source = _sound.PlaySound(_tap, false, true);
        EXPECT_GE(source->pitch, 0.9f);
        EXPECT_LE(source->pitch, 1.1f);
        _sound.StopSound(source);
    }
    core::SoundData door{"door", _tap, 0.4f, 2.0f};
    engine::AudioSource* record = _sound.PlaySound(&door, true);
    EXPECT_EQ(record->Clip(), _tap);
    EXPECT_FLOAT_EQ(record->volume, 0.4f);
    // The variation is an offset of 0.1 around the record's own pitch: 2.0 gives 1.9 to 2.1, where
    // scaling by ten percent would allow 1.8 to 2.2.
    EXPECT_GE(record->pitch, 1.9f);
    EXPECT_LE(record->pitch, 2.1f);
    _sound.StopSound(record);

    // With three sources taking turns, this 52nd play gets the one last used at i = 48, so its
    // random pitch has to be reset.
    engine::AudioSource* tap = _sound.PlaySound(core::SoundType::TapButton, false, false);
    EXPECT_EQ(tap->pitch, 1.0f);
    EXPECT_EQ(tap->volume, 1.0f);
}

TEST_F(SoundServiceTest, StopSoundReturnsTheSourceAtOnceAndOnlyOnce) {
    engine::AudioSource* source = _sound.PlaySound(_tap, false, false);
    _sound.StopSound(source);
    // The repeated stop must change nothing, or the source would be listed twice and could be lent
    // to two sounds.
    _sound.StopSound(source);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(std::count(_sound.FreeSources().begin(), _sound.FreeSources().end(), source), 1);
    EXPECT_EQ(_sound.FreeSources().back(), source);
    EXPECT_TRUE(_sound.BusySources().empty());
}

TEST_F(SoundServiceTest, StopLoopReturnsTheSourceAClipLengthLater) {
    engine::AudioSource* source = _sound.PlaySound(_tap, true, false);
    // 32 frames pass the clip's 15, so a play without looping would have been returned by now.
    Wait(1.0f);
    EXPECT_TRUE(source->IsPlaying());  // looped plays never come back on their own
    _sound.StopLoop(source);
    EXPECT_FALSE(source->loop);
    // Five frames are a sixth of a second, short of the half-second clip, so the source must still
    // be out. The wait below brings the total to 22 frames.
    _app.Step(5);
    EXPECT_EQ(std::count(_sound.FreeSources().begin(), _sound.FreeSources().end(), source), 0);
    Wait(0.5f);
    EXPECT_EQ(_sound.FreeSources().back(), source);
}

TEST_F(SoundServiceTest, GetSourceLendsASetUpSourceThatFreeSourceTakesBack) {
    // Lending does not start playback, so the source stays busy until it is handed back
    // explicitly.
    engine::AudioSource* source = _sound.GetSource(_tap);
    EXPECT_EQ(source->Clip(), _tap);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(_sound.BusySources(), std::vector<engine::AudioSource*>{source});
    _sound.FreeSource(source);
    EXPECT_TRUE(_sound.BusySources().empty());
    EXPECT_EQ(_sound.FreeSources().back(), source);
}

// A play stopped early leaves its end-of-clip wait running. Without the lend
// numbers that wait would hand the source out again while it plays a later,
// longer sound, and the next play would cut that sound off.
TEST_F(SoundServiceTest, ALateEndOfClipWaitDoesNotLendABusySourceTwice) {
    engine::AudioSource* first = _sound.PlaySound(_tap, false, false);
    _sound.StopSound(first);
    std::vector<engine::AudioSource*> longPlays;
    // The stopped source went to the back of the queue, so it takes three plays to reach it again,
    // which also empties the free list.
    for (int i = 0; i < 3; ++i) longPlays.push_back(_sound.PlaySound(_long, false, false));
    ASSERT_EQ(longPlays.back(), first);  // the stopped source was lent again, to a long sound

    Wait(0.5f);  // the first play's wait is over
    // The 17 frames outlast the tap's 15 but not the long clip's 300, so all three sources are
    // still busy and this play needs a new one.
    engine::AudioSource* next = _sound.PlaySound(_tap, false, false);
    EXPECT_NE(next, first);
    EXPECT_TRUE(first->IsPlaying());
    EXPECT_EQ(first->Clip(), _long);
}

}  // namespace
}  // namespace services::audio
