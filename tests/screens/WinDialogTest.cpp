// The win dialog after the last stage of a level: the reward and the counted
// balance, the bonus for a rewarded video, the celebration, the delayed
// navigation buttons, and the next level or the same one again.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "core/GameSettings.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/effects/ParticleSystem.h"
#include "screens/GameWinDialog.h"
#include "screens/OfferButton.h"
#include "tests/screens/ScreensTestSupport.h"

namespace screens {
namespace {

using core::ViewName;

// Drives the running game through its own screens: a level is won by tapping its answers, then the
// dialog's buttons are tapped and the effects read back from the balance, the ads asked for, the
// notifications, the analytics calls and the stored preferences. Time matters in these tests. The
// shown balance lags behind the real one, Next and Restart stay dead for the first seconds, and
// the bonus pays only if a video has loaded before the tap and is watched to its reward. Tests
// therefore step or wait to the right moment before they tap or compare.
class WinDialogTest : public testing::ScreensTest {
protected:
    // Null when the dialog is not open after the win, so callers check the result before using it.
    GameWinDialog* Win(game::testing::Boot boot = testing::ScreensBoot()) {
        StartAtFirstAnswers(std::move(boot));
        WinFirstLevel();
        return Open<GameWinDialog>(ViewName::WinDialog);
    }
    // Counts the requests so far for one placement, so a count taken before a tap can be compared
    // with one taken after it.
    size_t Asked(const std::string& placement) {
        const std::vector<std::string> asked = AdsAsked();
        return static_cast<size_t>(std::count(asked.begin(), asked.end(), placement));
    }
    // The bonus looks unavailable, and a tap on it says `reason` and asks for no other video.
    void ExpectBonusRefused(GameWinDialog* win, const std::string& reason) {
        const OfferButton* offer = win->getX4Offer.Get();
        ASSERT_NE(offer, nullptr);
        EXPECT_FALSE(offer->IsAvailable());
        EXPECT_EQ(offer->face->sprite, engine::Resources::Load<engine::Sprite>("images/ui/button_disabled"));
        // Earlier requests for this placement may already be in the list, such as the one that
        // paid the bonus, so only a change in the count tells whether this tap asked again.
        const size_t asked = Asked("add_coins_after_level");
        Tap(win->getX4Button.Get());
        EXPECT_EQ(Asked("add_coins_after_level"), asked);
        EXPECT_FALSE(Ads().IsVideoPlaying());
        EXPECT_TRUE(offer->IsReasonShown());
        EXPECT_EQ(TextOf(win, "SafeArea/Panel/Bonus/Reason/Text"), reason);
    }
};

TEST_F(WinDialogTest, ShowsTheRewardTheBonusAndCountsTheBalanceUp) {
    GameWinDialog* win = Win();
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->rewardCoinsText->GetText(), "50");
    EXPECT_EQ(win->get4xRewardMultiText->GetText(), "x4");
    EXPECT_EQ(win->get4xRewardText->GetText(), "200");
    // The balance holds the 50 at once while the label is still below it: the reward does not
    // depend on the count-up running to its end.
    EXPECT_EQ(Coins(), 50);
    EXPECT_LT(win->ShownCoins(), 50);
    Wait(GameWinDialog::COUNT_UP_DELAY + GameWinDialog::COUNT_UP_DURATION);
    EXPECT_EQ(win->playerCoinsText->GetText(), "50");
    EXPECT_TRUE(win->winnerParticleSystem->GetGameObject()->ActiveSelf());
    EXPECT_GT(win->winnerParticleSystem->ParticleCount(), 0);
}

TEST_F(WinDialogTest, NextAndRestartWaitBeforeTheyCanBePressed) {
    GameWinDialog* win = Win();
    ASSERT_NE(win, nullptr);
    // Three early taps, two at once and one after 2.5 seconds, must all go unheard. The buttons
    // must then work a second later, which puts the end of the delay between about 2.5 and 3.5
    // seconds.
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
    // Just past the 3.5 seconds by which the buttons are known to be pressable; an earlier tap
    // would do nothing.
    Wait(3.6);
    Tap(win->nextButton.Get());
    EXPECT_EQ(AdsAsked().back(), "win_dialog_continue");
    const std::vector<std::string> sounds = Sounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "tap"), sounds.end());
    EXPECT_TRUE(Notifications().Contains("GameNextLevel"));
    EXPECT_TRUE(StepUntilClosed(ViewName::WinDialog));
    // The level changes over a number of frames, so the index and the level object are read only
    // once the start is logged. Index 1 is the second level, Level0002.
    ASSERT_TRUE(StepUntilLogged("Start type new_game"));
    EXPECT_EQ(Controller().LevelIndex(), 1);
    EXPECT_EQ(CurrentLevel()->GetGameObject()->Name(), "Level0002");
}

TEST_F(WinDialogTest, RestartPlaysTheWonLevelAgainAsARepeat) {
    GameWinDialog* win = Win();
    ASSERT_NE(win, nullptr);
    Wait(3.6);
    Tap(win->restartButton.Get());
    EXPECT_EQ(AdsAsked().back(), "win_dialog_restart");
    // Still the index of the level just won; Next would lead to 1.
    EXPECT_EQ(Controller().LevelIndex(), 0);
    EXPECT_TRUE(Notifications().Contains("GameRepeatLevel"));
    ASSERT_TRUE(StepUntilLogged("Start type repeat_game"));
    EXPECT_EQ(CurrentLevel()->GetGameObject()->Name(), "Level0001");
}

// Level0003, the last of the catalogue, at index 2: its first stage's right answer is the second, its
// second stage's the first. A win leaves the game on the last level; the repeat is that level, counted and
// reported as itself.
TEST_F(WinDialogTest, RestartAfterTheLastLevelPlaysItAgainAsItself) {
    StartAt(2);
    OpenFromMenu("SafeArea/Play", ViewName::GameScreen);
    // A failed ASSERT leaves only this lambda, not the test, so after the first call the null
    // check on the dialog is what stops the test.
    auto win = [this] {
        TapAnswer(1);
        ASSERT_TRUE(StepUntilNotified("GameStageComplete(1)"));
        ASSERT_TRUE(StepUntilNotified("GameShowAnswers(2 answers)"));
        TapAnswer(0);
        ASSERT_NE(StepUntilOpen(ViewName::WinDialog), nullptr);
    };
    win();
    auto* dialog = Open<GameWinDialog>(ViewName::WinDialog);
    ASSERT_NE(dialog, nullptr);
    Wait(3.6);
    Tap(dialog->restartButton.Get());
    EXPECT_EQ(Controller().LevelIndex(), 2);
    EXPECT_TRUE(Log().Contains("Repeat 2"));
    ASSERT_TRUE(StepUntilLogged("Start type repeat_game"));
    EXPECT_EQ(CurrentLevel()->GetGameObject()->Name(), "Level0003");
    EXPECT_EQ(Analytics().CallsOf("LevelStart").back(), "LevelStart(normal, Level0003, 3, repeat_game, 2)");
    ui::BaseViewController* screen = Open(ViewName::GameScreen);
    EXPECT_EQ(TextOf(screen, "SafeArea/Stages/Current/Number"), "3");
    // The catalogue ends here, so the stage bar has no next number to show.
    EXPECT_EQ(TextOf(screen, "SafeArea/Stages/Next/Number"), "");

    win();
    // No first try (0) of stage 2 of the level numbered 3, in its repeat, the run's second level start.
    EXPECT_TRUE(Analytics().CallsOf("StageFinish").back().ends_with("win, 0, 0, Level0003, 3, 2, repeat_game, 0, 2)"))
        << Analytics().CallsOf("StageFinish").back();
    // The play counts are keyed by level index and stage index, the completion by level number:
    // index 2 is level 3. Two wins count each stage twice but leave level_complete_3 at 1. The
    // zeros show that nothing was booked to the level before it.
    struct Key {
        const char* key;
        int value;
    } expected[] = {
        {"stage_play_amount_2_0", 2}, {"stage_play_amount_2_1", 2}, {"stage_play_amount_1_0", 0},
        {"stage_play_amount_1_1", 0}, {"level_complete_3", 1},      {"level_complete_2", 0},
        {"last_level_index", 2},
    };
    for (const Key& k : expected) EXPECT_EQ(engine::PlayerPrefs::GetInt(k.key), k.value) << k.key;
}

TEST_F(WinDialogTest, TheBonusForAVideoAddsFourTimesTheRewardOnce) {
    GameWinDialog* win = Win();
    ASSERT_NE(win, nullptr);
    // Without a loaded video the tap would only bring up the alert and pay nothing.
    ASSERT_TRUE(StepUntilAdsLoaded());
    Tap(win->getX4Button.Get());
    EXPECT_EQ(AdsAsked().back(), "add_coins_after_level");
    EXPECT_EQ(Analytics().CallsOf("AddCoinsAfterLevel"), std::vector<std::string>{"AddCoinsAfterLevel()"});
    // The button locks as soon as the video starts, while the balance is still 50. The bonus of 50
    // * 4 = 200 comes with the watched video and makes it 250.
    EXPECT_FALSE(win->getX4Button->interactable);
    EXPECT_EQ(Coins(), 50);
    WatchVideo();
    EXPECT_EQ(Coins(), 250);
    Wait(GameWinDialog::COUNT_UP_DELAY + GameWinDialog::COUNT_UP_DURATION);
    EXPECT_EQ(win->playerCoinsText->GetText(), "250");
    // This taps the bonus once more, so the single request and the unchanged 250 below show that
    // it can be neither asked for nor paid twice.
    ExpectBonusRefused(win, "You have this bonus already");
    EXPECT_EQ(Asked("add_coins_after_level"), 1u);
    EXPECT_EQ(Coins(), 250);
}

// A pair of reward settings and what must follow from them, the bonus as the label's text and the
// balance as a number.
struct BonusCase {
    const char* name;
    int32_t coinsWinLevel;
    int32_t coinsRewardMulti;
    const char* bonus;        // what the dialog offers
    int32_t coinsAfterVideo;  // the balance once the video has paid
};

// The bonus offered is the bonus paid, held at the ends of the 32-bit range as the balance is.
TEST_F(WinDialogTest, TheBonusOfferedIsTheBonusPaidEvenBeyondTheRangeOfABalance) {
    constexpr int32_t MAX = std::numeric_limits<int32_t>::max();
    constexpr int32_t MIN = std::numeric_limits<int32_t>::min();
    // 1,000,000,000 * 4 is held at 2147483647, and adding that to the 1,000,000,000 already won is
    // held there again. 2,000,000,000 * -2 is held at -2147483648, which leaves a balance of
    // -147483648, within range and so not held.
    const BonusCase cases[] = {
        {"the defaults", 50, 4, "200", 250},
        {"beyond the top", 1'000'000'000, 4, "2147483647", MAX},
        {"beyond the bottom", 2'000'000'000, -2, "-2147483648", 2'000'000'000 + MIN},
    };
    for (const BonusCase& c : cases) {
        SCOPED_TRACE(c.name);
        StartAtFirstAnswers(testing::ScreensBoot());
        // Set before the win, so that both the reward and the bonus are worked out from these
        // values.
        Settings().coinsWinLevel = c.coinsWinLevel;
        Settings().coinsRewardMulti = c.coinsRewardMulti;
        WinFirstLevel();
        auto* win = Open<GameWinDialog>(ViewName::WinDialog);
        ASSERT_NE(win, nullptr);
        EXPECT_EQ(win->get4xRewardText->GetText(), c.bonus);
        ASSERT_TRUE(StepUntilAdsLoaded());
        Tap(win->getX4Button.Get());
        WatchVideo();
        EXPECT_EQ(Coins(), c.coinsAfterVideo);
        Wait(GameWinDialog::COUNT_UP_DELAY + GameWinDialog::COUNT_UP_DURATION);
        EXPECT_EQ(win->playerCoinsText->GetText(), std::to_string(c.coinsAfterVideo));
    }
}

TEST_F(WinDialogTest, WithoutAVideoTheBonusStaysOfferedAndNothingIsAdded) {
    game::testing::Boot boot = testing::ScreensBoot();
    // No ad ever loads, so this test does not wait for one before its tap.
    boot.adNetwork.fillRate = 0;
    GameWinDialog* win = Win(boot);
    ASSERT_NE(win, nullptr);
    EXPECT_FALSE(win->getX4Offer->IsAvailable());  // no video is ready: the bonus looks so
    Tap(win->getX4Button.Get());
    EXPECT_EQ(AdsAsked().back(), "add_coins_after_level");
    // Unlike a video that starts, a failed request does not use up the bonus: the button stays
    // usable for another try.
    EXPECT_TRUE(win->getX4Button->interactable);
    EXPECT_NE(Open(ViewName::Alert), nullptr);  // the player is told the video is not ready
    EXPECT_EQ(Coins(), 50);
}

TEST_F(WinDialogTest, AVideoClosedWithoutItsRewardAddsNothingAndTheBonusStaysSpent) {
    GameWinDialog* win = Win();
    ASSERT_NE(win, nullptr);
    ASSERT_TRUE(StepUntilAdsLoaded());
    Tap(win->getX4Button.Get());
    Wait(0.5);
    // Half a second in, the video has not yet earned its reward. The second after it gives a late
    // payment time to show up.
    CloseVideo();
    Wait(1.0);
    EXPECT_EQ(Coins(), 50);
    EXPECT_EQ(win->VideoStage(), RewardedVideoOffer::Stage::ClosedEarly);
    // The bonus is used up although nothing was paid, and the reason differs from the one given
    // after a paid bonus.
    ExpectBonusRefused(win, "The video was closed too soon");
    EXPECT_EQ(Coins(), 50);
}

// Playing the level again is said in words beside its circular arrow, in the player's language.
TEST_F(WinDialogTest, TheReplayButtonSaysWhatItDoes) {
    for (const auto& [language, label] :
         {std::pair<const char*, const char*>{"English", "Replay"}, {"Russian", "Ещё раз"}}) {
        game::testing::Boot boot = testing::ScreensBoot();
        boot.language = language;
        GameWinDialog* win = Win(boot);
        ASSERT_NE(win, nullptr);
        EXPECT_EQ(TextOf(win, "SafeArea/Panel/Restart/Label"), label) << language;
        const engine::GameObject* icon = Find(win, "SafeArea/Panel/Restart/Icon");
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->GetComponent<engine::ui::Image>()->sprite->name, "images/icons/replay");
        // The button sits on the very object that holds the label and the icon checked above, so
        // they belong to what the player presses.
        EXPECT_EQ(win->restartButton->GetGameObject(), Find(win, "SafeArea/Panel/Restart"));
    }
}

}  // namespace
}  // namespace screens
