// The back key (Escape on a desktop) on every screen and dialog of the game,
// sent as the platform key event a player's press makes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/NotificationParams.h"
#include "engine/render/PlatformEvents.h"
#include "tests/screens/ScreensTestSupport.h"

namespace screens {
namespace {

using core::ViewName;

// How a case reaches its view, and what is done to it before the presses.
enum class Reach { OverTheMenu, MainMenu, Playing, Won, Lost };
enum class Before { Nothing, RefuseClosing, LockInput };

// One row of the table below. The closing flag and the two joined strings are what the test
// compares after the presses, so an empty string demands that no interstitial was asked for, or no
// rate-us report sent.
struct BackCase {
    std::string label;
    ViewName view;
    Reach reach;
    Before before;
    int presses;  // one a frame
    bool closes;
    std::string interstitials;  // asked for by the presses, joined by ", "
    std::string rateReports;    // the rate-us reports the presses sent, joined likewise
};

class BackKeyTest : public testing::ScreensTest {
protected:
    // Brings the game to the state in which the case's view opens, then waits for that view. The
    // result is null when the main menu or the view itself fails to open, so the caller has to
    // check it before use.
    ui::BaseViewController* Reached(const BackCase& c) {
        switch (c.reach) {
            case Reach::OverTheMenu:
                StartAt(1);
                // The view is asked for once the menu is open, so the back key meets a dialog
                // lying over another open view.
                if (!StepUntilOpen(ViewName::MainMenuDialog)) return nullptr;
                Dispatch(core::NotificationType::ShowView,
                         core::ShowViewNotificationParams::Get(c.view, core::ViewCreationOptions::None));
                break;
            case Reach::MainMenu:
                StartAt(1);
                break;
            case Reach::Playing:
                StartAtFirstAnswers(testing::ScreensBoot());
                break;
            case Reach::Won:
                StartAtFirstAnswers(testing::ScreensBoot());
                WinFirstLevel();
                break;
            case Reach::Lost:
                StartAtFirstAnswers(testing::ScreensBoot());
                // Answer 1 is the wrong one in the first stage, so a single tap loses the level.
                TapAnswer(1);
                break;
        }
        return StepUntilOpen(c.view);
    }
    // Runs after the view is open and before the first press. The input lock is started here and
    // not ended within the case, so it still holds when the presses arrive.
    void Prepare(Before before, ui::BaseViewController& view) {
        if (before == Before::RefuseClosing) view.SetIsCloseEnable(false);
        if (before == Before::LockInput) Dispatch(core::NotificationType::UiBlockingOperationStart);
    }
    void PressBack() {
        // The key goes in as a platform event and the step then lets the game take it. Two presses
        // therefore land on successive frames, the second while the settings are still on their
        // way out.
        engine::PlatformEvents::Current().Inject(engine::PlatformEvent::KeyDown(engine::Key::Back));
        Step();
    }
    // The entries after the first `before`, joined by ", ".
    static std::string Since(const std::vector<std::string>& all, size_t before) {
        // With `before` at 1, the entries a, b and c give "b, c". When nothing was added the loop
        // does not run and the result is empty, which is what the quiet cases expect.
        std::string joined;
        for (size_t i = before; i < all.size(); ++i) joined += (joined.empty() ? "" : ", ") + all[i];
        return joined;
    }
};

TEST_F(BackKeyTest, EachViewDoesWhatItsBackMeans) {
    using enum Reach;
    using enum Before;
    using enum ViewName;
    const std::vector<BackCase> cases = {
        {"settings close as their close button does", SettingsDialog, OverTheMenu, Nothing, 1, true,
         "hide_setting_window", ""},
        {"a second press while the settings close does nothing more", SettingsDialog, OverTheMenu, Nothing, 2, true,
         "hide_setting_window", ""},
        {"settings that refuse closing ignore it", SettingsDialog, OverTheMenu, RefuseClosing, 1, false, "", ""},
        {"nothing answers while input is locked", SettingsDialog, OverTheMenu, LockInput, 1, false, "", ""},
        {"rate-us leaves without a rating", RateUsDialog, OverTheMenu, Nothing, 1, true, "",
         "RateUs(after_1_levels, 0)"},
        {"rate-us that refuses closing ignores it", RateUsDialog, OverTheMenu, RefuseClosing, 1, false, "", ""},
        {"the level list leaves as its close button does", LevelsListDialog, OverTheMenu, Nothing, 1, true,
         "hide_level_list", ""},
        {"the win dialog waits for a choice", WinDialog, Won, Nothing, 1, false, "", ""},
        {"the lose dialog waits for a choice", LoseDialog, Lost, Nothing, 1, false, "", ""},
        {"the main menu ignores it", MainMenuDialog, MainMenu, Nothing, 1, false, "", ""},
        {"the game screen ignores it", GameScreen, Playing, Nothing, 1, false, "", ""},
    };
    for (const BackCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case plays a game of its own: starting one ends the one before.
        ui::BaseViewController* view = Reached(c);
        // A view that never opened ends the whole test here, so the cases after it do not run.
        ASSERT_NE(view, nullptr);
        Prepare(c.before, *view);
        // Counted after the view is reached, so interstitials and reports from the way there, such
        // as those of a won or lost level, are not taken for the work of the presses.
        const size_t asked = AdsAsked().size();
        const size_t reports = Analytics().CallsOf("RateUs").size();
        for (int i = 0; i < c.presses; ++i) PressBack();
        // Gives a closing view time to go away, and gives a view that should stay the same time to
        // close wrongly.
        Wait(1.0);
        EXPECT_EQ(Open(c.view) == nullptr, c.closes);
        EXPECT_EQ(Since(AdsAsked(), asked), c.interstitials);
        EXPECT_EQ(Since(Analytics().CallsOf("RateUs"), reports), c.rateReports);
    }
}

}  // namespace
}  // namespace screens
