// Every screen of the game drawn offscreen at 20:9 and 16:9 and compared with
// the references under tests/screens/screenshots (half the pixels of a
// 1280-wide screen, so they stay small): the loading logo, the game screen,
// the shipped first level's first stage with its question, its tutorial and
// a speech bubble of it, the menu, the level list (in Russian, and ten levels
// into the shipped catalogue in English), settings in English and in Russian,
// the win and lose dialogs (and an offer refused, in Russian), rate-us, the
// ad-not-ready alert and the built-in network's interstitial and rewarded
// video (also in Russian). After an intended change of a screen's
// look: FABULA_UPDATE_SCREENSHOTS=1 ./scripts/test -R ScreensScreenshot, then
// look at the new pictures before committing them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/App.h"
#include "core/NotificationParams.h"
#include "core/TutorialSettings.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/LoadingLogo.h"
#include "screens/GameScreen.h"
#include "testing/ScreenshotCompare.h"
#include "tests/screens/ScreensTestSupport.h"
#include "tests/support/FaultyVfs.h"

namespace screens {
namespace {

using core::ViewName;

struct Size {
    const char* name;
    int width;
    int height;
};

class ScreensScreenshotTest : public testing::ScreensTest, public ::testing::WithParamInterface<Size> {
protected:
    game::testing::Boot Sized(game::testing::Boot boot, const std::string& language = "English") {
        boot.width = GetParam().width;
        boot.height = GetParam().height;
        boot.language = language;
        return boot;
    }

    void Boot(int lastLevel, const std::string& language = "English", float adFillRate = 1,
              std::function<void(const std::filesystem::path&)> reopenStore = {}) {
        game::testing::Boot boot = testing::ScreensBoot();
        boot.adNetwork.fillRate = adFillRate;
        boot.reopenStore = std::move(reopenStore);
        StartAt(lastLevel, Sized(std::move(boot), language));
    }

    // The shipped levels and catalogue.
    static game::testing::Boot ShippedLevels() { return testing::ShippedCatalogueBoot(); }

    // A new player in the shipped catalogue's first level.
    void BootShippedLevels() { StartAt(0, Sized(ShippedLevels())); }

    // The built-in network's card over the first answers, half a second in.
    void ShowAd(bool rewarded) {
        Boot(0);
        ToFirstAnswers();
        ASSERT_TRUE(StepUntilAdsLoaded());
        Settings().firstInterstitialDelay = 0;
        ASSERT_TRUE(rewarded ? Ads().ShowVideo(
                                   true, "add_coins_after_level", [] {}, false)
                             : Ads().ShowVideo(false, "after_level", {}, true));
        ASSERT_TRUE(StepUntil([this] { return AdNetwork().IsShowingAd(); }));
        Wait(0.5);
    }

    void Compare(const std::string& screen) {
        const std::string file = screen + "-" + GetParam().name + ".png";
        auto result = fabula_testing::ScreenshotCompare::NextFrame(
            Harness().Engine(), game::testing::FRAME, FABULA_SOURCE_DIR "/tests/screens/screenshots/" + file,
            FABULA_BINARY_DIR "/test-output/screenshots/screens/" + file);
        EXPECT_TRUE(result.matches) << result.message;
    }
};

TEST_P(ScreensScreenshotTest, LoadingLogo) {
    Launch(Sized(testing::ScreensBoot()));
    ASSERT_TRUE(StepUntil([] {
        engine::GameObject* logo = engine::GameObject::Find("LoadingLogo");
        return logo && logo->GetComponent<game::LoadingLogo>()->loadingPercentage->GetText() == "50%";
    }));
    Compare("loading");
}

TEST_P(ScreensScreenshotTest, GameScreen) {
    Boot(0);
    ToFirstAnswers();
    Compare("game");
}

TEST_P(ScreensScreenshotTest, TheShippedFirstLevelsFirstStage) {
    BootShippedLevels();
    ASSERT_TRUE(StepUntilNotified("GameShowAnswers(2 answers)"));
    Wait(0.9);  // the cards stand still and the stage's question has come beside them
    Compare("level1");
}

// After the idle a new player's first stage shows the hand on a card and the words beside the cards.
TEST_P(ScreensScreenshotTest, TheShippedFirstLevelTeachesItself) {
    BootShippedLevels();
    ASSERT_TRUE(StepUntilNotified("GameShowAnswers(2 answers)"));
    Wait(GameScreen::SHOW_ANSWERS_DURATION + core::App::GetSettings()->Get<core::TutorialSettings>()->delayBeforeShow +
         core::App::GetSettings()->Get<core::TutorialSettings>()->handCursorMoveDuration + 0.4);
    Compare("tutorial");
}

TEST_P(ScreensScreenshotTest, ASpeechBubble) {
    BootShippedLevels();
    ASSERT_TRUE(StepUntilLogged("Show Speech bubble"));
    Wait(0.5);  // grown in
    Compare("bubble");
}

TEST_P(ScreensScreenshotTest, MainMenu) {
    Boot(1);
    ASSERT_NE(StepUntilOpen(ViewName::MainMenuDialog), nullptr);
    Wait(0.7);  // the level shroud fades out behind the menu
    Compare("menu");
}

TEST_P(ScreensScreenshotTest, LevelList) {
    Boot(1, "Russian");
    OpenFromMenu("SafeArea/Levels", ViewName::LevelsListDialog);
    Compare("levels");
}

// Ten levels into the shipped catalogue, in English: the list opens at the level to play, the pictures of the
// levels played ticked, the locked rest, rows cut at the view's edges under their fades, and the list's bar.
TEST_P(ScreensScreenshotTest, TheShippedLevelListTenLevelsIn) {
    game::testing::Boot boot = ShippedLevels();
    boot.seed = [] {
        for (int number = 1; number <= 9; ++number)
            engine::PlayerPrefs::SetInt("level_complete_" + std::to_string(number), 1);
    };
    StartAt(9, Sized(std::move(boot)));
    OpenFromMenu("SafeArea/Levels", ViewName::LevelsListDialog);
    Compare("levels-shipped");
}

TEST_P(ScreensScreenshotTest, SettingsDialog) {
    Boot(1, "Russian");
    OpenFromMenu("SafeArea/Settings", ViewName::SettingsDialog);
    Compare("settings");
}

TEST_P(ScreensScreenshotTest, SettingsDialogInEnglish) {
    Boot(1);
    OpenFromMenu("SafeArea/Settings", ViewName::SettingsDialog);
    Compare("settings-english");
}

TEST_P(ScreensScreenshotTest, WinDialog) {
    Boot(0);
    ToFirstAnswers();
    WinFirstLevel();
    Wait(3.6);  // the navigation buttons have faded in
    Compare("win");
}

TEST_P(ScreensScreenshotTest, LoseDialogWithItsOffers) {
    Boot(0);
    ToFirstAnswers();
    LoseInTheSecondStage();
    Compare("lose");
}

TEST_P(ScreensScreenshotTest, LoseDialogInTheFirstStage) {
    Boot(0, "Russian");
    ToFirstAnswers();
    TapAnswer(1);
    ASSERT_NE(StepUntilOpen(ViewName::LoseDialog), nullptr);
    Compare("lose-first-stage");
}

// Too few coins to go on, told in Russian: the grey offer and the line saying why.
TEST_P(ScreensScreenshotTest, LoseDialogSaysWhyAnOfferCannotBeTaken) {
    Boot(0, "Russian");
    ToFirstAnswers();
    LoseInTheSecondStage();
    ui::BaseViewController* lose = Open(ViewName::LoseDialog);
    Tap(Find(lose, "SafeArea/Panel/ContinueCoins"));
    Wait(0.4);  // the shake is over and the line has popped up
    Compare("lose-refused");
}

TEST_P(ScreensScreenshotTest, RateUsDialog) {
    Boot(1);
    ASSERT_NE(StepUntilOpen(ViewName::MainMenuDialog), nullptr);
    Dispatch(core::NotificationType::ShowView,
             core::ShowViewNotificationParams::Get(ViewName::RateUsDialog, core::ViewCreationOptions::None));
    ui::BaseViewController* rate = StepUntilOpen(ViewName::RateUsDialog);
    ASSERT_NE(rate, nullptr);
    Tap(Find(rate, "SafeArea/Panel/Stars/Star3"));
    Wait(0.2);
    Compare("rate");
}

TEST_P(ScreensScreenshotTest, AdNotReadyAlert) {
    Boot(0, "English", 0);  // the network never fills
    ToFirstAnswers();
    Ads().ShowVideo(true, "add_coins_after_level", {}, false);
    ASSERT_NE(StepUntilOpen(ViewName::Alert), nullptr);
    Compare("alert");
}

// Progress that can only be read, told in Russian: the alert's longest texts.
TEST_P(ScreensScreenshotTest, SaveProblemAlert) {
    testsupport::FaultyVfs vfs;
    Boot(0, "Russian", 1, [&vfs](const std::filesystem::path& data) {
        engine::PlayerPrefs::Close();
        vfs.FailWrites(SQLITE_FULL);
        engine::PlayerPrefs::Open(data);
    });
    ASSERT_NE(StepUntilOpen(ViewName::Alert), nullptr);
    Compare("save-problem");
    Stop();  // before the file system the store used goes
}

TEST_P(ScreensScreenshotTest, AnInterstitialOfTheBuiltInNetwork) {
    ShowAd(false);
    Compare("interstitial");
}

TEST_P(ScreensScreenshotTest, ARewardedVideoOfTheBuiltInNetwork) {
    ShowAd(true);
    Compare("rewarded");
}

// The built-in network's card in the Russian game: its words come from the game's tables.
TEST_P(ScreensScreenshotTest, ARewardedVideoOfTheBuiltInNetworkInRussian) {
    Boot(0, "Russian");
    ToFirstAnswers();
    ASSERT_TRUE(StepUntilAdsLoaded());
    ASSERT_TRUE(Ads().ShowVideo(
        true, "add_coins_after_level", [] {}, false));
    ASSERT_TRUE(StepUntil([this] { return AdNetwork().IsShowingAd(); }));
    Wait(0.5);
    Compare("rewarded-russian");
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreensScreenshotTest,
                         ::testing::Values(Size{"20x9", 640, 288}, Size{"16x9", 640, 360}),
                         [](const ::testing::TestParamInfo<Size>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace screens
