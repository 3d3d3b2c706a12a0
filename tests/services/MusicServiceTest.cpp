#include "services/audio/MusicService.h"

#include <gtest/gtest.h>

#include "ServicesTestSupport.h"
#include "engine/audio/AudioSource.h"

namespace services::audio {
namespace {

// The volumes a fade-in sets, one per frame, computed the way the service does.
std::vector<float> FadeInSteps(float target) {
    std::vector<float> steps;
    for (float v = 0; v <= target; v += MusicService::FADE_STEP) steps.push_back(v);
    return steps;
}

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

TEST_F(MusicServiceTest, TheFadeInStepsInSinglePrecisionAndSettlesBelowTheTarget) {
    const std::vector<float> expected = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
    std::vector<float> steps = FadeInSteps(0.7f);
    ASSERT_EQ(steps.size(), expected.size());
    for (size_t i = 0; i < steps.size(); ++i) EXPECT_NEAR(steps[i], expected[i], 1e-6f);

    _music.PlayMusic(core::MusicType::MainMusic, true, true, 1.0f);
    engine::AudioSource* main = _music.MainSource();
    EXPECT_EQ(main->Clip(), _theme);
    EXPECT_TRUE(main->loop);
    EXPECT_TRUE(main->IsPlaying());
    EXPECT_EQ(main->volume, 0.0f);
    std::vector<float> volumes = MainVolumes(8);
    std::vector<float> fade(steps.begin() + 1, steps.end());
    fade.push_back(steps.back());
    fade.push_back(steps.back());
    EXPECT_EQ(volumes, fade);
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
    EXPECT_FLOAT_EQ(main->volume, FadeInSteps(0.7f)[3]);
    _music.SetIsEnabled(true);
    EXPECT_TRUE(main->IsPlaying());
    EXPECT_FLOAT_EQ(main->volume, FadeInSteps(0.7f)[3]);
}

TEST_F(MusicServiceTest, DisablingAndEnablingResumesTheThemeWhereItWasPaused) {
    _music.PlayMusic(core::MusicType::MainMusic, true, true, 1.0f);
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

TEST_F(MusicServiceTest, ANewTrackFadesTheOldOneOutFirst) {
    _music.PlayMusic(_theme, true, true, 1.0f);
    MainVolumes(10);
    engine::AudioSource* main = _music.MainSource();
    const float settled = main->volume;

    _music.PlayMusic(_other, false, true, 1.0f);
    std::vector<float> expectedOut;
    for (float x = settled; x > 0; x -= MusicService::FADE_STEP) expectedOut.push_back(x);
    EXPECT_EQ(main->Clip(), _theme);
    EXPECT_FLOAT_EQ(main->volume, expectedOut[0]);
    std::vector<float> volumes = MainVolumes(static_cast<int>(expectedOut.size()) - 1);
    for (size_t i = 1; i < expectedOut.size(); ++i) EXPECT_EQ(volumes[i - 1], expectedOut[i]) << i;
    EXPECT_EQ(main->Clip(), _theme);
    // Once the fade-out has ended, the old track stops and the new one starts silent.
    for (int frame = 0; frame < 3 && main->Clip() != _other; ++frame) _app.Step();
    EXPECT_EQ(main->Clip(), _other);
    EXPECT_EQ(main->volume, 0.0f);
    EXPECT_FALSE(main->loop);
    EXPECT_TRUE(main->IsPlaying());
}

TEST_F(MusicServiceTest, AMissingClipLeavesTheCurrentMusicUntouched) {
    _music.PlayMusic(_theme, true, true, 1.0f);
    MainVolumes(10);
    _music.PlayMusic("no such track", true, true, 1.0f);
    _music.SetMusicClips({_other});
    _music.PlayMusic("nope", true, true, 1.0f);
    MainVolumes(3);
    EXPECT_EQ(_music.MainSource()->Clip(), _theme);
    EXPECT_TRUE(_music.MainSource()->IsPlaying());
    EXPECT_FLOAT_EQ(_music.MainSource()->volume, FadeInSteps(0.7f).back());
}

TEST_F(MusicServiceTest, StopMusicFadesTheChannelOutAndStopsIt) {
    _music.SetMusicClips({_other});
    _music.PlayMusic("other", true, false, 1.0f);
    engine::AudioSource* second = _music.SecondSource();
    for (int i = 0; i < 10; ++i) _app.Step();
    EXPECT_TRUE(second->IsPlaying());
    _music.StopMusic(false);
    _app.Step(8);
    EXPECT_FALSE(second->IsPlaying());
    EXPECT_EQ(_music.MainSource()->Clip(), nullptr);
}

}  // namespace
}  // namespace services::audio
