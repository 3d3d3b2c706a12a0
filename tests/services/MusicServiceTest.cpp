/*
 * Checks how music fades in, fades out, pauses and switches tracks, one simulated frame at a time.
 * PlayMusic and StopMusic only start a change; stepping the app carries it out, so the tests
 * alternate calls with MainVolumes or Step and then look at the audio source. The main and second
 * sources are separate channels, picked by a bool argument. Expected values depend on the exact
 * number of frames stepped, because each frame moves a volume by 0.1.
 */
#include "services/audio/MusicService.h"

#include <gtest/gtest.h>

#include "ServicesTestSupport.h"
#include "engine/audio/AudioSource.h"

namespace services::audio {
namespace {

// Fades step by 0.1 a frame in single precision, so volumes match to float noise.
void ExpectVolumes(const std::vector<float>& actual, const std::vector<float>& expected) {
    // A length mismatch leaves this helper before the loop can index past the shorter vector, but
    // the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-6f) << "frame " << i + 1;
}

// Members are built in the order they are declared and destroyed in reverse: the theme clip must
// exist before the app's settings take it, and the app must exist before the service reference is
// bound.
class MusicServiceTest : public ::testing::Test {
protected:
    static std::shared_ptr<core::GameAudioSettings> AudioSettings(const std::shared_ptr<engine::AudioClip>& theme) {
        auto settings = std::make_shared<core::GameAudioSettings>();
        settings->musicList.push_back({core::MusicType::MainMusic, theme});
        return settings;
    }
    // The main source's volume after each of `frames` frames.
    std::vector<float> MainVolumes(int frames) {
        std::vector<float> volumes;
        for (int i = 0; i < frames; ++i) {
            _app.Step();
            // The volume is read after the step, so the first value is the one after a full frame
            // and the starting 0 is not in the list.
            volumes.push_back(_music.MainSource()->volume);
        }
        return volumes;
    }

    std::shared_ptr<engine::AudioClip> _theme = testing::SilentClip("theme", 30.0f);
    std::shared_ptr<engine::AudioClip> _other = testing::SilentClip("other", 30.0f);
    testing::PrefsFolder _prefs;
    testing::RunningApp _app{{AudioSettings(_theme)}};
    MusicService& _music = dynamic_cast<MusicService&>(_app.Get<IMusicService>());
};

// With the default music volume of 0.7 the fade sets 0, 0.1, ... 0.6 and
// stops there: the next step, 0.7 in single precision, is above 0.7.
TEST_F(MusicServiceTest, TheFadeInStepsInSinglePrecisionAndSettlesBelowTheTarget) {
    _music.PlayMusic(core::MusicType::MainMusic, true, true, 1.0f);
    engine::AudioSource* main = _music.MainSource();
    EXPECT_EQ(main->Clip(), _theme);
    EXPECT_TRUE(main->loop);
    EXPECT_TRUE(main->IsPlaying());
    // With nothing to fade out first, the clip is set and silent as soon as PlayMusic returns,
    // before any frame.
    EXPECT_EQ(main->volume, 0.0f);
    ExpectVolumes(MainVolumes(8), {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.6f, 0.6f});
    EXPECT_EQ(_music.SecondSource()->Clip(), nullptr);
}

TEST_F(MusicServiceTest, MusicDisabledBeforeTheThemeIsPausedAtOnceAndResumesWhereTheFadeGot) {
    _music.SetIsEnabled(false);
    _music.PlayMusic(core::MusicType::MainMusic, true, true, 1.0f);
    engine::AudioSource* main = _music.MainSource();
    EXPECT_EQ(main->Clip(), _theme);
    EXPECT_TRUE(main->IsPaused());
    MainVolumes(3);  // the fade goes on while paused
    EXPECT_TRUE(main->IsPaused());
    // Three frames of 0.1 were counted although the source was paused, so enabling the music
    // continues at 0.3 and does not restart the fade.
    EXPECT_NEAR(main->volume, 0.3f, 1e-6f);
    _music.SetIsEnabled(true);
    EXPECT_TRUE(main->IsPlaying());
    EXPECT_NEAR(main->volume, 0.3f, 1e-6f);
}

TEST_F(MusicServiceTest, DisablingAndEnablingResumesTheThemeWhereItWasPaused) {
    _music.PlayMusic(core::MusicType::MainMusic, true, true, 1.0f);
    // Twenty frames are more than the six the fade needs, so the pause below hits a settled theme
    // with some playing time behind it.
    MainVolumes(20);
    engine::AudioSource* main = _music.MainSource();
    _music.SetIsEnabled(false);
    float pausedAt = main->Time();
    EXPECT_GT(pausedAt, 0.0f);
    MainVolumes(10);
    EXPECT_TRUE(main->IsPaused());
    EXPECT_FLOAT_EQ(main->Time(), pausedAt);
    _music.SetIsEnabled(true);
    EXPECT_TRUE(main->IsPlaying());
    EXPECT_FLOAT_EQ(main->Time(), pausedAt);
}

// The settled theme (0.6) fades out by 0.1 a frame; the last step lands a
// hair above 0 in single precision, so one more frame passes before the old
// track stops, and the new one starts silent at the frame after.
TEST_F(MusicServiceTest, ANewTrackFadesTheOldOneOutFirst) {
    _music.PlayMusic(_theme, true, true, 1.0f);
    MainVolumes(10);
    engine::AudioSource* main = _music.MainSource();
    ASSERT_NEAR(main->volume, 0.6f, 1e-6f);

    // Nothing changes on the call itself; the old clip keeps its volume and the new one waits for
    // the fade-out.
    _music.PlayMusic(_other, false, true, 1.0f);
    EXPECT_NEAR(main->volume, 0.6f, 1e-6f);
    ExpectVolumes(MainVolumes(6), {0.5f, 0.4f, 0.3f, 0.2f, 0.1f, 0.0f});
    EXPECT_EQ(main->Clip(), _theme);
    EXPECT_TRUE(main->IsPlaying());
    _app.Step();
    EXPECT_EQ(main->Clip(), _theme);
    EXPECT_FALSE(main->IsPlaying());
    _app.Step();
    EXPECT_EQ(main->Clip(), _other);
    EXPECT_EQ(main->volume, 0.0f);
    EXPECT_FALSE(main->loop);
    EXPECT_TRUE(main->IsPlaying());
    ExpectVolumes(MainVolumes(2), {0.1f, 0.2f});
}

TEST_F(MusicServiceTest, AMissingClipLeavesTheCurrentMusicUntouched) {
    _music.PlayMusic(_theme, true, true, 1.0f);
    MainVolumes(10);
    // The first lookup runs before any clips are set by name, the second with a list that lacks
    // the name. Had either begun a fade, the three frames below would have moved the volume away
    // from 0.6.
    _music.PlayMusic("no such track", true, true, 1.0f);
    _music.SetMusicClips({_other});
    _music.PlayMusic("nope", true, true, 1.0f);
    MainVolumes(3);
    EXPECT_EQ(_music.MainSource()->Clip(), _theme);
    EXPECT_TRUE(_music.MainSource()->IsPlaying());
    EXPECT_NEAR(_music.MainSource()->volume, 0.6f, 1e-6f);
}

TEST_F(MusicServiceTest, StopMusicFadesTheChannelOutAndStopsIt) {
    _music.SetMusicClips({_other});
    _music.PlayMusic("other", true, false, 1.0f);
    engine::AudioSource* second = _music.SecondSource();
    for (int i = 0; i < 10; ++i) _app.Step();
    EXPECT_TRUE(second->IsPlaying());
    _music.StopMusic(false);
    // Six frames bring 0.6 down to about 0 and a seventh stops the source, which leaves one to
    // spare.
    _app.Step(8);
    EXPECT_FALSE(second->IsPlaying());
    EXPECT_EQ(_music.MainSource()->Clip(), nullptr);
}

}  // namespace
}  // namespace services::audio
