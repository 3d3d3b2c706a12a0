// The win dialog after the last stage of a level: the reward and the counted
// balance, the bonus for a rewarded video, the celebration, the delayed
// navigation buttons, and the next level or the same one again.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/GameSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/effects/ParticleSystem.h"
#include "screens/GameWinDialog.h"
#include "tests/screens/ScreensTestSupport.h"

namespace screens {
namespace {

using core::ViewName;

class WinDialogTest : public testing::ScreensTest {
protected:
    // Plays from a fresh start to the win dialog. A failed assertion inside WinFirstLevel does not
    // stop this function, so the result may be null and the tests check it before use.
    GameWinDialog* Win(game::testing::Boot boot = testing::ScreensBoot()) {
        StartAtFirstAnswers(std::move(boot));
        WinFirstLevel();
        return Open<GameWinDialog>(ViewName::WinDialog);
    }
    // How many times an ad was requested for this placement, whether or not one was shown.
    size_t Asked(const std::string& placement) {
        const std::vector<std::string> asked = AdsAsked();
        return static_cast<size_t>(std::count(asked.begin(), asked.end(), placement));
    }
};

// The reward of 50 times 4 gives the 200 offered for the video.
TEST_F(WinDialogTest, ShowsTheRewardTheBonusAndCountsTheBalanceUp) {
    GameWinDialog* win = Win();
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->rewardCoinsText->GetText(), "50");
    EXPECT_EQ(win->get4xRewardMultiText->GetText(), "x4");
    EXPECT_EQ(win->get4xRewardText->GetText(), "200");
    EXPECT_EQ(Coins(), 50);
    // The balance is already paid in full while the label is still counting, so this must be
    // checked before the wait below.
    EXPECT_LT(win->ShownCoins(), 50);
    Wait(GameWinDialog::COUNT_UP_DELAY + GameWinDialog::COUNT_UP_DURATION);
    EXPECT_EQ(win->playerCoinsText->GetText(), "50");
    EXPECT_TRUE(win->winnerParticleSystem->GetGameObject()->ActiveSelf());
    EXPECT_GT(win->winnerParticleSystem->ParticleCount(), 0);
}

// Taps at once and again after 2.5 seconds must do nothing. One more second brings the total just
// past 3.5, when both buttons can be pressed; the tests that use them wait 3.6.
TEST_F(WinDialogTest, NextAndRestartWaitBeforeTheyCanBePressed) {
    GameWinDialog* win = Win();
    ASSERT_NE(win, nullptr);
    Tap(win->nextButton.Get());
    Tap(win->restartButton.Get());
    Wait(2.5);
    Tap(win->nextButton.Get());
    EXPECT_FALSE(Notifications().Contains("GameNextLevel") || Notifications().Contains("GameRepeatLevel"));
    EXPECT_FALSE(Pressable(win->nextButton.Get()) || Pressable(win->restartButton.Get()));
    Wait(1.0);
    EXPECT_TRUE(Pressable(win->nextButton.Get()) && Pressable(win->restartButton.Get()));
}

TEST_F(WinDialogTest, NextGoesOnToTheNextLevel) {
    GameWinDialog* win = Win();
    ASSERT_NE(win, nullptr);
    Wait(3.6);
    Tap(win->nextButton.Get());
    EXPECT_EQ(AdsAsked().back(), "win_dialog_continue");
    // Searched as a whole, because the tap need not be the last sound started here.
    const std::vector<std::string> sounds = Sounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "tap"), sounds.end());
    EXPECT_TRUE(Notifications().Contains("GameNextLevel"));
    EXPECT_TRUE(StepUntilClosed(ViewName::WinDialog));
    ASSERT_TRUE(StepUntilLogged("Start type new_game"));
    // Indexes start at 0, so 1 is Level0002.
    EXPECT_EQ(Controller().LevelIndex(), 1);
    EXPECT_EQ(CurrentLevel()->GetGameObject()->Name(), "Level0002");
}

TEST_F(WinDialogTest, RestartPlaysTheWonLevelAgainAsARepeat) {
    GameWinDialog* win = Win();
    ASSERT_NE(win, nullptr);
    Wait(3.6);
    Tap(win->restartButton.Get());
    EXPECT_EQ(AdsAsked().back(), "win_dialog_restart");
    // The index stays on the level just won; only the start type tells the repeat from a new game.
    EXPECT_EQ(Controller().LevelIndex(), 0);
    EXPECT_TRUE(Notifications().Contains("GameRepeatLevel"));
    ASSERT_TRUE(StepUntilLogged("Start type repeat_game"));
    EXPECT_EQ(CurrentLevel()->GetGameObject()->Name(), "Level0001");
}

// The button is spent by the tap, but the coins arrive only with the finished video: 50 stays 50
// while it plays, then 50 + 200 makes 250. The second tap must not request another ad.
TEST_F(WinDialogTest, TheBonusForAVideoAddsFourTimesTheRewardOnce) {
    GameWinDialog* win = Win();
    ASSERT_NE(win, nullptr);
    ASSERT_TRUE(StepUntilAdsLoaded());
    Tap(win->getX4Button.Get());
    EXPECT_EQ(AdsAsked().back(), "add_coins_after_level");
    EXPECT_EQ(Analytics().CallsOf("AddCoinsAfterLevel"), std::vector<std::string>{"AddCoinsAfterLevel()"});
    EXPECT_FALSE(win->getX4Button->interactable);
    EXPECT_EQ(Coins(), 50);
    WatchVideo();
    EXPECT_EQ(Coins(), 250);
    Wait(GameWinDialog::COUNT_UP_DELAY + GameWinDialog::COUNT_UP_DURATION);
    EXPECT_EQ(win->playerCoinsText->GetText(), "250");
    Tap(win->getX4Button.Get());
    EXPECT_EQ(Asked("add_coins_after_level"), 1u);
}

TEST_F(WinDialogTest, WithoutAVideoTheBonusStaysOfferedAndNothingIsAdded) {
    game::testing::Boot boot = testing::ScreensBoot();
    // No ad ever loads at this rate, so there is no loading to wait for before the tap.
    boot.adNetwork.fillRate = 0;
    GameWinDialog* win = Win(boot);
    ASSERT_NE(win, nullptr);
    Tap(win->getX4Button.Get());
    EXPECT_EQ(AdsAsked().back(), "add_coins_after_level");
    EXPECT_TRUE(win->getX4Button->interactable);
    EXPECT_NE(Open(ViewName::Alert), nullptr);  // the player is told the video is not ready
    EXPECT_EQ(Coins(), 50);
}

// The video lasts one second and is closed after half of it, before the reward is earned.
TEST_F(WinDialogTest, AVideoClosedWithoutItsRewardAddsNothingAndTheBonusStaysSpent) {
    GameWinDialog* win = Win();
    ASSERT_NE(win, nullptr);
    ASSERT_TRUE(StepUntilAdsLoaded());
    Tap(win->getX4Button.Get());
    Wait(0.5);
    CloseVideo();
    // Leaves time for a late payment to show up before the balance is checked.
    Wait(1.0);
    EXPECT_EQ(Coins(), 50);
    EXPECT_FALSE(win->getX4Button->interactable);
}

}  // namespace
}  // namespace screens
