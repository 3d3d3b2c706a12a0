// The sounds of the game's moments beside its buttons' taps: the answers going
// away, a stage done, a level lost, the win dialog's coins counting up and a
// rate-us star, each heard while it plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/NotificationParams.h"
#include "engine/ui/Button.h"
#include "screens/RateUsDialog.h"
#include "tests/screens/ScreensTestSupport.h"

namespace screens {
namespace {

using core::ViewName;

class GameSoundsTest : public testing::ScreensTest {
protected:
    bool StepUntilHeard(const std::string& clip) {
        return StepUntil([&] {
            const std::vector<std::string> sounds = Sounds();
            return std::find(sounds.begin(), sounds.end(), clip) != sounds.end();
        });
    }
};

TEST_F(GameSoundsTest, ARightAnswerThenAWrongOneSoundTheStageDoneAndTheLoss) {
    StartAtFirstAnswers(testing::ScreensBoot());
    TapAnswer(0);
    EXPECT_TRUE(StepUntilHeard("popup_out"));
    EXPECT_TRUE(StepUntilHeard("stage_done"));
    ASSERT_TRUE(StepUntilNotified("GameShowAnswers(3 answers)"));
    TapAnswer(0);
    EXPECT_TRUE(StepUntilHeard("defeat"));
    ASSERT_NE(StepUntilOpen(ViewName::LoseDialog), nullptr);
}

TEST_F(GameSoundsTest, TheWinDialogsCountRingsItsCoin) {
    StartAtFirstAnswers(testing::ScreensBoot());
    WinFirstLevel();
    EXPECT_TRUE(StepUntilHeard("coin"));
}

TEST_F(GameSoundsTest, AStarOfTheRateUsDialogChimesOverItsTap) {
    StartAt(1);
    ASSERT_NE(StepUntilOpen(ViewName::MainMenuDialog), nullptr);
    Dispatch(core::NotificationType::ShowView,
             core::ShowViewNotificationParams::Get(ViewName::RateUsDialog, core::ViewCreationOptions::None));
    auto* dialog = StepUntilOpen<RateUsDialog>(ViewName::RateUsDialog);
    ASSERT_NE(dialog, nullptr);
    Tap(dialog->starButtons[2].Get());
    Step();
    const std::vector<std::string> sounds = Sounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "tap"), sounds.end());
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "star"), sounds.end());
}

}  // namespace
}  // namespace screens
