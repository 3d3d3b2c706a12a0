// Who holds the game paused, as a player meets it: an interstitial asked for
// as the level list or the settings dialog closes, or as the game regains
// focus with one of them open, or an ad the player taps. The level stands
// still, offers nothing and the music is off until the ad has closed, and it
// stays still until every dialog that paused it has gone too.
#include <gtest/gtest.h>

#include <optional>

#include "engine/skeleton/AnimationState.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "screens/GameLevelsList.h"
#include "screens/GameSettingsDialog.h"
#include "services/audio/IMusicService.h"
#include "tests/screens/ScreensTestSupport.h"

namespace screens {
namespace {

using core::ViewName;

class GamePauseTest : public testing::ScreensTest {
protected:
    services::audio::IMusicService& Music() { return *core::App::Get<services::audio::IMusicService>(); }
    double LevelTime() { return CurrentLevel()->SkeletonAnimation()->State()->GetCurrent(0)->TrackTime(); }
    size_t Offers() {
        size_t offers = 0;
        for (const std::string& entry : Notifications().entries) offers += entry.starts_with("GameShowAnswers(");
        return offers;
    }
    // For two seconds the level does not move and offers no answers.
    void ExpectTheLevelStandsStill() {
        EXPECT_TRUE(Controller().IsGamePaused());
        const double at = LevelTime();
        const size_t offers = Offers();
        Wait(2);
        EXPECT_EQ(LevelTime(), at);
        EXPECT_EQ(Offers(), offers);
    }
    void ExpectTheGameRuns() {
        EXPECT_FALSE(Ads().IsVideoPlaying());
        EXPECT_FALSE(Controller().IsGamePaused());
        EXPECT_TRUE(Music().IsEnabled());
        const double at = LevelTime();
        Step(3);
        EXPECT_GT(LevelTime(), at);
    }
    // Opens the dialog from the game screen's button.
    ui::BaseViewController* OpenFromGameScreen(ViewName dialog) {
        Tap(Find(Open(ViewName::GameScreen),
                 dialog == ViewName::LevelsListDialog ? "SafeArea/Levels" : "SafeArea/Settings"));
        return StepUntilOpen(dialog);
    }
    void TapClose(ui::BaseViewController* dialog) {
        if (auto* list = dynamic_cast<GameLevelsList*>(dialog))
            Tap(list->buttonClose.Get());
        else if (auto* settings = dynamic_cast<GameSettingsDialog*>(dialog))
            Tap(settings->buttonBack.Get());
    }
};

enum class AdComes { AsTheDialogCloses, OnRegainingFocus, AfterAStage };

struct HoldCase {
    const char* name;
    std::optional<ViewName> dialog;  // opened from the game screen first
    AdComes comes;
    bool tapped;  // the player taps the ad (its advertiser's page opens; the ad stays)
};

TEST_F(GamePauseTest, TheLevelStaysPausedUntilTheAdAndEveryDialogThatPausedItAreGone) {
    const HoldCase cases[] = {
        {"the level list closed", ViewName::LevelsListDialog, AdComes::AsTheDialogCloses, false},
        {"the settings closed", ViewName::SettingsDialog, AdComes::AsTheDialogCloses, false},
        {"focus regained over the level list", ViewName::LevelsListDialog, AdComes::OnRegainingFocus, false},
        {"focus regained over the settings", ViewName::SettingsDialog, AdComes::OnRegainingFocus, false},
        {"the level list closed, its ad tapped", ViewName::LevelsListDialog, AdComes::AsTheDialogCloses, true},
        {"an interstitial after a stage, tapped", std::nullopt, AdComes::AfterAStage, true},
    };
    for (const HoldCase& c : cases) {
        SCOPED_TRACE(c.name);
        game::testing::Boot boot = testing::ScreensBoot();
        boot.adNetwork.interstitialCloseDelay = 1;
        StartAt(0, boot);
        ToFirstAnswers();
        ASSERT_TRUE(StepUntilAdsLoaded());
        Settings().firstInterstitialDelay = 0;  // every placement is due
        ui::BaseViewController* dialog = c.dialog ? OpenFromGameScreen(*c.dialog) : nullptr;
        ASSERT_EQ(dialog != nullptr, c.dialog.has_value());
        switch (c.comes) {
            case AdComes::AsTheDialogCloses:
                TapClose(dialog);
                break;
            case AdComes::OnRegainingFocus:
                Harness().Engine().SetApplicationFocused(false);
                Harness().Engine().SetApplicationFocused(true);
                break;
            case AdComes::AfterAStage:
                TapAnswer(0);
                break;
        }
        ASSERT_TRUE(StepUntil([this] { return AdNetwork().IsShowingAd(); }));
        if (c.tapped) Tap(AdNetwork().Views().Card());
        EXPECT_TRUE(Ads().IsVideoPlaying());
        EXPECT_FALSE(Music().IsEnabled());
        ExpectTheLevelStandsStill();
        AdNetwork().Close();
        Step();
        if (c.comes == AdComes::OnRegainingFocus) {
            // The dialog is still open and still holds the game.
            EXPECT_NE(Open(*c.dialog), nullptr);
            ExpectTheLevelStandsStill();
            TapClose(dialog);
            EXPECT_FALSE(AdNetwork().IsShowingAd());  // the interstitial just shown holds the next one back
        }
        if (c.dialog) {
            ASSERT_TRUE(StepUntilClosed(*c.dialog));
        }
        ExpectTheGameRuns();
    }
}

}  // namespace
}  // namespace screens
