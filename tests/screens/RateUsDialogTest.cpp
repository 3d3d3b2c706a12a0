// The rate-us prompt: stars, the confirm button, the report and the store page.
#include <gtest/gtest.h>

#include "core/GameSettings.h"
#include "core/NotificationParams.h"
#include "engine/ui/Button.h"
#include "screens/RateUsDialog.h"
#include "services/player/IPlayerDataService.h"
#include "tests/screens/ScreensTestSupport.h"

namespace screens {
namespace {

using core::ViewName;

// Drives the rate-us prompt through taps and checks three results: the RateUs analytics call, the
// player's rated flag and the links that were opened. Most tests reach the dialog through
// ShowDialog, which asks for the view directly from the main menu; the last one earns it by
// winning a level. A star tap only selects a rating, and the confirm button then sends it, while
// the exit button reports a rating of 0. The level count passed at the start comes back in the
// report, so starting at 2 gives after_2_levels.
class RateUsDialogTest : public testing::ScreensTest {
protected:
    // Returns null when the dialog does not open in time, so callers assert on the result before
    // using it. The menu check inside is an EXPECT because gtest's ASSERT macros need a function
    // returning void.
    RateUsDialog* ShowDialog(int lastLevel) {
        StartAt(lastLevel);
        EXPECT_NE(StepUntilOpen(ViewName::MainMenuDialog), nullptr);
        Dispatch(core::NotificationType::ShowView,
                 core::ShowViewNotificationParams::Get(ViewName::RateUsDialog, core::ViewCreationOptions::None));
        return StepUntilOpen<RateUsDialog>(ViewName::RateUsDialog);
    }
    // One flag per star in row order, true where the star's object is switched on; a rating of
    // three reads true, true, true, false, false.
    std::vector<bool> Stars(const RateUsDialog* dialog) {
        std::vector<bool> shown;
        for (const auto& star : dialog->stars) shown.push_back(star->ActiveSelf());
        return shown;
    }
    engine::ui::Button* Confirm(const RateUsDialog* dialog) {
        return dialog->buttonRate->GetComponent<engine::ui::Button>();
    }

    testing::LinkOpener _links;
};

TEST_F(RateUsDialogTest, OpensWithNoStarAndTheConfirmButtonOff) {
    RateUsDialog* dialog = ShowDialog(1);
    ASSERT_NE(dialog, nullptr);
    // The rating is held as a star index, so -1 stands for no choice while 0 would be the first
    // star.
    EXPECT_EQ(dialog->currentRate, -1);
    EXPECT_EQ(Stars(dialog), std::vector<bool>(5, false));
    EXPECT_FALSE(Confirm(dialog)->interactable);
    // A tap on the disabled button must change nothing: the dialog stays open and no report goes
    // out.
    Tap(Confirm(dialog));
    EXPECT_NE(Open(ViewName::RateUsDialog), nullptr);
    EXPECT_TRUE(Analytics().CallsOf("RateUs").empty());
}

TEST_F(RateUsDialogTest, TheThirdStarRatesThreeAndOpensNoStorePage) {
    RateUsDialog* dialog = ShowDialog(2);
    ASSERT_NE(dialog, nullptr);
    // Indexes start at zero, so button 2 is the third star and is reported as 3.
    Tap(dialog->starButtons[2].Get());
    EXPECT_EQ(Stars(dialog), (std::vector<bool>{true, true, true, false, false}));
    EXPECT_TRUE(Confirm(dialog)->interactable);
    Tap(Confirm(dialog));
    ASSERT_TRUE(StepUntilClosed(ViewName::RateUsDialog));
    EXPECT_EQ(Analytics().CallsOf("RateUs"), std::vector<std::string>{"RateUs(after_2_levels, 3)"});
    EXPECT_TRUE(core::App::Get<services::player::IPlayerDataService>()->IsRateGame());
    EXPECT_EQ(_links.Opened(), "");
}

TEST_F(RateUsDialogTest, TheFifthStarOpensTheStorePageWhileTheDialogCloses) {
    RateUsDialog* dialog = ShowDialog(2);
    ASSERT_NE(dialog, nullptr);
    Tap(dialog->starButtons[4].Get());
    Tap(Confirm(dialog));
    // Checked before waiting for the close, so the report has to go out on the confirm tap itself.
    EXPECT_EQ(Analytics().CallsOf("RateUs"), std::vector<std::string>{"RateUs(after_2_levels, 5)"});
    ASSERT_TRUE(StepUntilClosed(ViewName::RateUsDialog));
    // On the desktop the store's market: link goes out as its web page.
    EXPECT_EQ(_links.Opened(), "https://play.google.com/store/apps/details?id=com.fabula.game\n");
}

TEST_F(RateUsDialogTest, LeavingSendsTheReasonWithNoRatingAndKeepsThePromptForLater) {
    RateUsDialog* dialog = ShowDialog(2);
    ASSERT_NE(dialog, nullptr);
    Tap(dialog->buttonExit.Get());
    ASSERT_TRUE(StepUntilClosed(ViewName::RateUsDialog));
    EXPECT_EQ(Analytics().CallsOf("RateUs"), std::vector<std::string>{"RateUs(after_2_levels, 0)"});
    // Leaving does not count as having rated, unlike a confirmed three stars.
    EXPECT_FALSE(core::App::Get<services::player::IPlayerDataService>()->IsRateGame());
}

TEST_F(RateUsDialogTest, AWinThatReachesTheThirdLevelIndexPromptsOverTheWinDialog) {
    game::testing::Boot boot = testing::ScreensBoot("settings/FourLevels.json");
    // Marks the prompt as due before the game starts; the win then triggers it.
    boot.seed = [] { engine::PlayerPrefs::SetInt("is_Show_Rate_Dialog", 1); };
    StartAt(2, boot);
    ui::BaseViewController* menu = StepUntilOpen(ViewName::MainMenuDialog);
    ASSERT_NE(menu, nullptr);
    Tap(Find(menu, "SafeArea/Play"));
    // Level0003 is played: two stages, the right answers second and first.
    ASSERT_TRUE(StepUntilNotified("GameShowAnswers(2 answers)"));
    TapAnswer(1);
    ASSERT_TRUE(StepUntilNotified("GameShowAnswers(2 answers)"));
    TapAnswer(0);
    auto* dialog = StepUntilOpen<RateUsDialog>(ViewName::RateUsDialog);
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(Open(ViewName::WinDialog), nullptr);
    // Showing the prompt already clears the due flag, before the player answers.
    EXPECT_FALSE(core::App::Get<services::player::IPlayerDataService>()->IsShowRateDialog());
    Tap(dialog->buttonExit.Get());
    // The game started at 2 and the win raised the count, hence after_3_levels.
    EXPECT_EQ(Analytics().CallsOf("RateUs"), std::vector<std::string>{"RateUs(after_3_levels, 0)"});
    EXPECT_TRUE(StepUntilClosed(ViewName::RateUsDialog));
    EXPECT_NE(Open(ViewName::WinDialog), nullptr);
}

}  // namespace
}  // namespace screens
