// What the bot reads as tappable is what a tap would reach: the shipped views
// over the test levels, drawn headless at 1280x576.
#include "autoplay/ScreenReader.h"

#include <gtest/gtest.h>

#include "core/NotificationParams.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "screens/GameWinDialog.h"
#include "tests/screens/ScreensTestSupport.h"

namespace autoplay {
namespace {

using core::NotificationType;
using core::ViewName;

class ScreenReaderTest : public screens::testing::ScreensTest {
protected:
    void ToFirstAnswers() {
        StartAt(0);
        ASSERT_TRUE(StepUntilNotified("GameShowAnswers(2 answers)"));
        Wait(0.7);  // grown in
    }
    static int Count(const Screen& screen, Control control) {
        int n = 0;
        for (const Tappable& t : screen.tappable) n += t.control == control;
        return n;
    }
};

TEST_F(ScreenReaderTest, TheStageOnOfferShowsItsAnswersInOrderWithTheStageBar) {
    ToFirstAnswers();
    const Screen screen = ScreenReader::Read();
    const auto& answers = CurrentLevel()->stages[0].answers;
    ASSERT_EQ(screen.answers.size(), answers.size());
    ASSERT_EQ(screen.tappable.size(), answers.size());
    for (size_t i = 0; i < answers.size(); ++i) {
        EXPECT_EQ(screen.answers[i].correct, answers[i].isCorrect) << i;
        EXPECT_EQ(screen.tappable[i].control, Control::Answer);
        EXPECT_EQ(screen.tappable[i].object.Get(), screen.answers[i].object.Get());
        if (i > 0) {
            EXPECT_GT(screen.tappable[i].point.x, screen.tappable[i - 1].point.x);  // a row, left to right
        }
    }
    EXPECT_EQ(screen.level, 1);
    EXPECT_EQ(screen.stageCount, 2);
    EXPECT_EQ(screen.stagesDone, 0);
    EXPECT_FALSE(screen.winDialog || screen.loseDialog || screen.adShowing);
}

TEST_F(ScreenReaderTest, NothingCoveredFadedOrChosenIsTappable) {
    ToFirstAnswers();
    // The locker of a blocking operation takes every touch.
    Dispatch(NotificationType::UiBlockingOperationStart);
    Step();
    EXPECT_EQ(Count(ScreenReader::Read(), Control::Answer), 0);
    Dispatch(NotificationType::UiBlockingOperationEnd);
    Step();
    EXPECT_EQ(Count(ScreenReader::Read(), Control::Answer), 2);
    // Half faded: not yet there for a player.
    engine::GameObject* card = ScreenReader::Read().answers[0].object.Get();
    auto* group = card->AddComponent<engine::ui::CanvasGroup>();
    group->alpha = 0.5f;
    EXPECT_EQ(Count(ScreenReader::Read(), Control::Answer), 1);
    group->alpha = 1;
    // Once one is chosen, the stage's cards are blocked.
    TapAnswer(0);
    EXPECT_EQ(Count(ScreenReader::Read(), Control::Answer), 0);
    EXPECT_EQ(ScreenReader::Read().answers.size(), 2u);
}

TEST_F(ScreenReaderTest, TheWinDialogsButtonsCountOnceTheyHaveFadedIn) {
    ToFirstAnswers();
    WinFirstLevel();
    Screen screen = ScreenReader::Read();
    ASSERT_TRUE(screen.winDialog);
    EXPECT_EQ(Count(screen, Control::WinNext), 0);
    EXPECT_EQ(Count(screen, Control::WinBonus), 1);  // the bonus is there from the start
    Wait(3.6);
    screen = ScreenReader::Read();
    EXPECT_EQ(Count(screen, Control::WinNext), 1);
    EXPECT_EQ(Count(screen, Control::WinRestart), 1);
    EXPECT_EQ(Count(screen, Control::Answer), 0);  // under the dialog's shroud
    EXPECT_EQ(screen.stagesDone, 2);
}

TEST_F(ScreenReaderTest, ALossInTheFirstStageOffersNothingToTap) {
    ToFirstAnswers();
    TapAnswer(1);  // the wrong one
    ASSERT_NE(StepUntilOpen(ViewName::LoseDialog), nullptr);
    const Screen screen = ScreenReader::Read();
    EXPECT_TRUE(screen.loseDialog);
    EXPECT_TRUE(screen.tappable.empty());
}

TEST_F(ScreenReaderTest, AnAdCoversTheGameAndItsCloseButtonComesWithTheEndOfItsCountdown) {
    ToFirstAnswers();
    ASSERT_TRUE(StepUntilAdsLoaded());
    Ads().ShowVideo(false, "after_level", {}, true);
    Settings().firstInterstitialDelay = 0;
    ASSERT_TRUE(Ads().ShowVideo(false, "after_level", {}, true));
    ASSERT_TRUE(StepUntil([this] { return AdNetwork().IsShowingAd(); }));
    Screen screen = ScreenReader::Read();
    EXPECT_TRUE(screen.adShowing);
    EXPECT_EQ(screen.adCountdown, 3);
    EXPECT_TRUE(screen.tappable.empty());  // the answers are under the card, its close button not yet shown
    Wait(AdNetwork().Settings().interstitialCloseDelay + 0.1);
    screen = ScreenReader::Read();
    EXPECT_EQ(screen.adCountdown, 0);
    ASSERT_EQ(screen.tappable.size(), 1u);
    EXPECT_EQ(screen.tappable[0].control, Control::AdClose);
}

}  // namespace
}  // namespace autoplay
