// The real ads service in the running game, over the built-in ad network:
// an interstitial covers the level and silences the music until it closes,
// the banner follows the level index, a rewarded video pays a continue only
// when it ends, and no fault of the network leaves the game paused or silent.
#include <gtest/gtest.h>

#include "core/ViewName.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "services/audio/IMusicService.h"
#include "services/player/IGameOptionsService.h"
#include "tests/game/GameTestSupport.h"
#include "ui/IDialogsService.h"

namespace game::testing {
namespace {

using core::NotificationType;
using Strings = std::vector<std::string>;

class AdsInGameTest : public GameTest {
protected:
    services::audio::IMusicService& Music() { return *core::App::Get<services::audio::IMusicService>(); }
    // What analytics heard of the ads.
    Strings AdReports() {
        Strings reports;
        for (const std::string& call : Analytics().calls)
            if (call.starts_with("VideoAds")) reports.push_back(call);
        return reports;
    }
    bool BannerLoaded() { return Log().Contains("BuiltInAdNetwork: banner loaded"); }
    bool AlertShown() { return core::App::Get<ui::IDialogsService>()->GetOpenedDialogByName(core::ViewName::Alert); }
    // The game is neither paused nor silent, and no ad claims to cover it.
    void ExpectTheGameRuns() {
        EXPECT_FALSE(Ads().IsVideoPlaying());
        EXPECT_FALSE(Controller().IsGamePaused());
        EXPECT_TRUE(Music().IsEnabled());
    }
    // Wins the first stage of Level0001 and loses its second: the lose dialog opens.
    void LoseInTheSecondStage() {
        Answer(0);
        ASSERT_TRUE(StepUntilNotified("GameShowAnswers(2 answers)"));
        Answer(0);
        ASSERT_TRUE(StepUntilNotified("ShowView(LoseDialog)"));
    }
};

struct CoverCase {
    const char* name;
    const char* placement;
    bool replay;  // asked at the start of a replay (else at the end of the first stage)
};

TEST_F(AdsInGameTest, ADueInterstitialHoldsTheLevelAndTheMusicUntilItIsClosed) {
    const CoverCase cases[] = {
        {"after a stage", "after_level", false},
        {"before a replayed level", "before_level", true},
    };
    for (const CoverCase& c : cases) {
        SCOPED_TRACE(c.name);
        StartAtFirstAnswers({.adNetwork = {.interstitialCloseDelay = 1, .seed = 7}});
        ASSERT_TRUE(StepUntilAdsLoaded());
        if (c.replay) {
            Answer(1);
            ASSERT_TRUE(StepUntilNotified("ShowView(LoseDialog)"));
            Settings().firstInterstitialDelay = 0;
            Dispatch(NotificationType::GameReplayLevel);
            ASSERT_TRUE(StepUntilLogged("Start type replay_game"));
        } else {
            Settings().firstInterstitialDelay = 0;
            Answer(0);
            ASSERT_TRUE(StepUntilLogged("Stage Complete"));
        }
        EXPECT_EQ(AdsAsked().back(), c.placement);
        EXPECT_TRUE(Ads().IsVideoPlaying());
        EXPECT_TRUE(Controller().IsGamePaused());
        EXPECT_FALSE(Music().IsEnabled());
        Step();
        EXPECT_TRUE(AdNetwork().IsShowingAd());
        // The level's animation stands still under the ad (a stage without an intro idles after 1 s).
        const size_t offered = Notifications().Count("GameShowAnswers(2 answers)");
        Wait(1.5);
        engine::skeleton::AnimationState* state = CurrentLevel()->SkeletonAnimation()->State();
        const double frozenAt = state->GetCurrent(0)->TrackTime();
        Wait(2);
        EXPECT_EQ(state->GetCurrent(0)->TrackTime(), frozenAt);
        EXPECT_EQ(Notifications().Count("GameShowAnswers(2 answers)"), offered);  // nothing offered under the ad
        AdNetwork().Close();
        Step();
        ExpectTheGameRuns();
        Step();  // a stage without an intro starts its idle phase now, where it stood under the ad
        const double movedTo = state->GetCurrent(0)->TrackTime();
        Step();
        EXPECT_GT(state->GetCurrent(0)->TrackTime(), movedTo);
        EXPECT_TRUE(StepUntilNotified("GameShowAnswers(2 answers)"));  // the stage goes on where it stood
        Wait(1.5);
        const std::string placement = c.placement;
        EXPECT_EQ(AdReports(), (Strings{"VideoAdsAvailable(interstitial, " + placement + ", success, False)",
                                        "VideoAdsStared(interstitial, " + placement + ", start, False)",
                                        "VideoAdsWatch(" + placement + ", interstitial, watched, False)"}));
    }
}

TEST_F(AdsInGameTest, AfterAnAdTheMusicFollowsThePlayersOption) {
    StartAtFirstAnswers({.adNetwork = {.interstitialCloseDelay = 0, .seed = 7}});
    ASSERT_TRUE(StepUntilAdsLoaded());
    core::App::Get<services::player::IGameOptionsService>()->SetMusicOn(false);
    Music().SetIsEnabled(false);
    Settings().firstInterstitialDelay = 0;
    Answer(0);
    ASSERT_TRUE(StepUntil([this] { return AdNetwork().IsShowingAd(); }));
    AdNetwork().Close();
    Step();
    EXPECT_FALSE(Controller().IsGamePaused());
    EXPECT_FALSE(Music().IsEnabled());
}

TEST_F(AdsInGameTest, TheBannerShowsFromItsLevelIndexOnAndStaysForALowerOne) {
    Start({.seed = [] { engine::PlayerPrefs::SetInt("last_level_index", 1); }});
    ASSERT_TRUE(StepUntil([this] { return BannerLoaded() && CurrentLevel(); }));
    Wait(1);
    EXPECT_EQ(AdNetwork().Views().Banner(), nullptr);  // the menu, before any level starts
    Dispatch(NotificationType::StartGameFromMainMenu);
    EXPECT_TRUE(Log().Contains("[services::ads::AdsService] ADS -> Show Banner"));
    EXPECT_NE(AdNetwork().Views().Banner(), nullptr);

    const size_t shown = Log().CountContaining("ADS -> Show Banner");
    Dispatch(NotificationType::GameStartLevelAtIndex, core::NotificationParams::Get(0));
    ASSERT_TRUE(StepUntilLogged("Start type new_game"));
    EXPECT_EQ(Controller().LevelIndex(), 0);
    EXPECT_EQ(Log().CountContaining("ADS -> Show Banner"), shown);
    EXPECT_NE(AdNetwork().Views().Banner(), nullptr);
}

TEST_F(AdsInGameTest, AFirstLevelShowsNoBanner) {
    Start();
    ASSERT_TRUE(StepUntilLogged("Start type new_game"));
    ASSERT_TRUE(StepUntil([this] { return BannerLoaded(); }));
    Step();
    EXPECT_EQ(AdNetwork().Views().Banner(), nullptr);
    EXPECT_FALSE(Log().Contains("ADS -> Show Banner"));
}

struct ContinueCase {
    const char* name;
    double watchSeconds;
    bool continues;
};

// What the lose dialog's continue-for-a-video does, over the real ads service.
TEST_F(AdsInGameTest, ARewardedContinuePlaysTheLostStageAgainOnlyWhenTheVideoPays) {
    const ContinueCase cases[] = {{"watched to the end", 1.5, true}, {"closed early", 0.5, false}};
    for (const ContinueCase& c : cases) {
        SCOPED_TRACE(c.name);
        StartAtFirstAnswers({.adNetwork = {.rewardedDuration = 1, .seed = 7}});
        ASSERT_TRUE(StepUntilAdsLoaded());
        LoseInTheSecondStage();
        ASSERT_TRUE(Ads().ShowVideo(true, "add_continue_level_free",
                                    {this, "continue", [this] { Dispatch(NotificationType::GameContinueLevel); }},
                                    false));
        EXPECT_TRUE(Controller().IsGamePaused());
        Wait(c.watchSeconds);
        AdNetwork().Close();
        Step();
        ExpectTheGameRuns();
        EXPECT_EQ(Log().Contains("Continue 0"), c.continues);
        EXPECT_EQ(Ads().HasPendingReward(), !c.continues);
        if (c.continues) {
            ASSERT_TRUE(StepUntilNotified("GameShowAnswers(2 answers)"));
            EXPECT_EQ(CurrentLevel()->currentStageIndex, 1);  // the lost stage again
        }
        Wait(1.5);
        EXPECT_EQ(AdReports(), (Strings{"VideoAdsAvailable(rewarded, add_continue_level_free, success, False)",
                                        "VideoAdsStared(rewarded, add_continue_level_free, start, False)",
                                        "VideoAdsWatch(add_continue_level_free, rewarded, watched, False)"}));
    }
}

struct FaultCase {
    const char* name;
    engine::BuiltInAdNetworkSettings network;
};

TEST_F(AdsInGameTest, NoFaultOfTheAdNetworkLeavesTheGamePausedOrSilent) {
    const FaultCase cases[] = {
        {"no fill", {.fillRate = 0, .seed = 7}},
        {"every load fails", {.loadFailureRate = 1, .seed = 7}},
        {"every display fails", {.displayFailureRate = 1, .seed = 7}},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        StartAtFirstAnswers({.adNetwork = c.network});
        Wait(1);
        Settings().firstInterstitialDelay = 0;
        Answer(0);  // the interstitial after the stage is due
        ASSERT_TRUE(StepUntilLogged("Stage Complete"));
        Step();
        ExpectTheGameRuns();
        EXPECT_TRUE(StepUntilNotified("GameShowAnswers(2 answers)"));  // the next stage goes on

        // A rewarded video asked for, as the win or lose dialog does: the player is told it is not ready.
        int rewards = 0;
        Ads().ShowVideo(true, "add_coins_after_level", {this, "reward", [&] { ++rewards; }}, false);
        Step();
        ExpectTheGameRuns();
        EXPECT_TRUE(AlertShown());
        Wait(6);
        EXPECT_EQ(rewards, 0);
        ExpectTheGameRuns();
    }
}

}  // namespace
}  // namespace game::testing
