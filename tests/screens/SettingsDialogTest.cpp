// The settings dialog: the game paused and the banner hidden while it is open,
// the three switches, the language toggle re-texting every open view, the
// contact mail link, the two pages, and the swipe that closes it.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/GameSettings.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/platform/Haptics.h"
#include "engine/render/PlatformEvents.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "screens/GameSettingsDialog.h"
#include "services/audio/IMusicService.h"
#include "services/audio/ISoundService.h"
#include "services/player/IGameOptionsService.h"
#include "tests/screens/ScreensTestSupport.h"
#include "tests/support/TempDirectory.h"
#include "ui/Switcher.h"

namespace screens {
namespace {

using core::ViewName;

// Gives each test its own data folder, a fixed application id and version, and a recording link
// opener, all in place before the game is started in the test body. Starting is left to the tests,
// since some need another seed or route to the dialog.
class SettingsDialogTest : public testing::ScreensTest {
protected:
    void SetUp() override {
        engine::Device::SetDataDirectory(_folder.Path());
        // The version is fixed because it ends up in the subject of the contact mail, where the
        // test expects "[v.1.2.3]".
        engine::Application::SetInfo({"com.fabula.game", "1.2.3"});
    }
    // Both settings are static and would carry over into the next test. The members are destroyed
    // only after this, so the data folder still exists while it is being let go.
    void TearDown() override {
        engine::Application::ReloadInfo();
        engine::Device::SetDataDirectory({});
    }

    // The settings over the main menu.
    GameSettingsDialog* OpenFromMenu() {
        // Each call starts the game again, so the tests that loop over cases get a fresh dialog
        // every time. Level 1 is used because level 0 goes straight into play without the menu.
        StartAt(1);
        ui::BaseViewController* menu = StepUntilOpen(ViewName::MainMenuDialog);
        // Null is passed on for the caller to assert on, as a fatal assertion cannot be used in a
        // function that returns a value.
        if (!menu) return nullptr;
        Tap(Find(menu, "SafeArea/Settings"));
        return StepUntilOpen<GameSettingsDialog>(ViewName::SettingsDialog);
    }
    // Start of a swipe: the centre of the panel moved by 60 pixels in y, so the press does not
    // land on the centre itself. The dialog must be open and have its panel, since the result of
    // Find is used directly.
    engine::Vector2 PanelPoint(const GameSettingsDialog* dialog) {
        auto* panel = static_cast<engine::ui::RectTransform*>(Find(dialog, "SafeArea/Panel")->GetTransform());
        return engine::ui::RectCenterOnScreen(panel) - engine::Vector2{0, 60};
    }
    services::player::IGameOptionsService& Options() {
        return *core::App::Get<services::player::IGameOptionsService>();
    }

    testsupport::TempDirectory _folder{"fabula-settings"};
    testing::LinkOpener _links;
};

// Follows the pause and the banner through a whole visit: the banner is up before the dialog
// opens, gone while it shows, and back after it has closed.
TEST_F(SettingsDialogTest, WhileOpenTheLevelIsPausedAndTheBannerHidden) {
    // The second level: far enough for the banner.
    StartAt(1);
    // Nested without checks in between: if the menu never opens, Find gives null and Tap records
    // the failure.
    Tap(Find(StepUntilOpen(ViewName::MainMenuDialog), "SafeArea/Play"));
    ASSERT_TRUE(StepUntilNotified("GameShowAnswers(2 answers)"));
    // The banner has to be seen first; otherwise its absence under the dialog would prove nothing.
    ASSERT_TRUE(StepUntil([this] { return AdNetwork().Views().Banner() != nullptr; }));
    Tap(Find(Open(ViewName::GameScreen), "SafeArea/Settings"));
    auto* settings = StepUntilOpen<GameSettingsDialog>(ViewName::SettingsDialog);
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(Controller().IsGamePaused());
    EXPECT_EQ(AdNetwork().Views().Banner(), nullptr);
    Tap(settings->buttonBack.Get());
    // Read straight after the tap, while the click is still among the sounds playing and is the
    // last one started.
    EXPECT_EQ(Sounds().back(), "tap");
    EXPECT_EQ(AdsAsked().back(), "hide_setting_window");
    // The pause is checked only once the dialog is really gone, not while it is closing.
    ASSERT_TRUE(StepUntilClosed(ViewName::SettingsDialog));
    EXPECT_FALSE(Controller().IsGamePaused());
    // The banner may need some frames to return, so it is waited for.
    EXPECT_TRUE(StepUntil([this] { return AdNetwork().Views().Banner() != nullptr; }));
}

// The stored values are mixed on purpose of the check: with music and vibration off but sound on,
// neither the all-on defaults nor one value shared by the three switches would pass.
TEST_F(SettingsDialogTest, TheSwitchesStartFromTheStoredOptions) {
    game::testing::Boot boot = testing::ScreensBoot();
    boot.seed = [] {
        engine::PlayerPrefs::SetString("LocalGameSettings", R"({"MusicOn":false,"SoundOn":true,"VibrationOn":false})");
    };
    // The menu is walked by hand here because the fixture's OpenFromMenu starts the game with the
    // default boot and would lose this seed.
    StartAt(1, boot);
    ui::BaseViewController* menu = StepUntilOpen(ViewName::MainMenuDialog);
    ASSERT_NE(menu, nullptr);
    Tap(Find(menu, "SafeArea/Settings"));
    auto* settings = StepUntilOpen<GameSettingsDialog>(ViewName::SettingsDialog);
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(settings->musicSwitcher->State());
    EXPECT_TRUE(settings->soundSwitcher->State());
    EXPECT_FALSE(settings->vibrationSwitcher->State());
}

// Each tap is checked in the options, in the running service and, for music, in the stored text.
// Music is switched back on at the end while sound stays off, which shows that the two do not
// follow each other.
TEST_F(SettingsDialogTest, MusicAndSoundSwitchesStoreTheOptionAndSilenceAtOnce) {
    GameSettingsDialog* settings = OpenFromMenu();
    ASSERT_NE(settings, nullptr);
    Tap(settings->musicSwitcher.Get());
    EXPECT_FALSE(Options().MusicOn());
    EXPECT_FALSE(core::App::Get<services::audio::IMusicService>()->IsEnabled());
    // The whole stored text is compared, so a tap that also changed one of the other two options
    // would fail here.
    EXPECT_EQ(engine::PlayerPrefs::GetString("LocalGameSettings"),
              R"({"MusicOn":false,"SoundOn":true,"VibrationOn":true})");
    Tap(settings->soundSwitcher.Get());
    EXPECT_FALSE(Options().SoundOn());
    EXPECT_FALSE(core::App::Get<services::audio::ISoundService>()->IsEnabled());
    Tap(settings->musicSwitcher.Get());
    EXPECT_TRUE(Options().MusicOn());
    EXPECT_TRUE(core::App::Get<services::audio::IMusicService>()->IsEnabled());
}

TEST_F(SettingsDialogTest, SwitchingVibrationOffStillVibratesOnce) {
    GameSettingsDialog* settings = OpenFromMenu();
    ASSERT_NE(settings, nullptr);
    // Cleared after the dialog has opened, so that only a vibration caused by the switch itself is
    // counted.
    engine::Haptics::ResetRecord();
    Tap(settings->vibrationSwitcher.Get());
    EXPECT_FALSE(Options().VibrationOn());
    EXPECT_EQ(engine::Haptics::CallCount(), 1);
    ASSERT_TRUE(engine::Haptics::LastCall());
    EXPECT_EQ(engine::Haptics::LastCall()->durationMs, Settings().vibrationDuration);
}

// The menu stays open beneath the settings and serves as the second view: its labels must change
// with the dialog's, without either being reopened. The second tap proves that the button goes
// back and forth.
TEST_F(SettingsDialogTest, TheLanguageButtonTogglesAndEveryOpenViewTakesTheNewTexts) {
    GameSettingsDialog* settings = OpenFromMenu();
    ASSERT_NE(settings, nullptr);
    ui::BaseViewController* menu = Open(ViewName::MainMenuDialog);
    EXPECT_EQ(settings->langText->GetText(), "English");
    EXPECT_EQ(TextOf(settings, "SafeArea/Panel/Title"), "Settings");
    EXPECT_EQ(TextOf(menu, "SafeArea/Play/Label"), "Play");
    Tap(settings->buttonSwitchLanguage.Get());
    // The preference holds the English name of the language, while the button shows the language's
    // name in itself.
    EXPECT_EQ(engine::PlayerPrefs::GetString("Language"), "Russian");
    EXPECT_EQ(settings->langText->GetText(), "Русский");
    EXPECT_EQ(TextOf(settings, "SafeArea/Panel/Title"), "Настройки");
    EXPECT_EQ(TextOf(settings, "SafeArea/Panel/Music/Label"), "Музыка");
    EXPECT_EQ(TextOf(menu, "SafeArea/Play/Label"), "Играть");
    EXPECT_EQ(TextOf(menu, "SafeArea/Levels/Label"), "Уровни");
    Tap(settings->buttonSwitchLanguage.Get());
    EXPECT_EQ(settings->langText->GetText(), "English");
    EXPECT_EQ(TextOf(menu, "SafeArea/Play/Label"), "Play");
}

// One pair of texts and its expected form in the link. The encoded parts are written out by hand,
// so the test does not depend on the encoder it checks.
struct MailCase {
    const char* what;
    const char* subject;
    const char* body;
    std::string subjectPart;  // before " [v." of the encoded subject
    std::string bodyPart;
};

// An unescaped & would end the subject and start a cc header, so it must become %26, with = as %3D
// and @ as %40. A line feed becomes the pair %0D%0A, as mail links require. Cyrillic is escaped
// byte by byte in UTF-8: the first letter of the Russian subject gives %D0%A4.
TEST_F(SettingsDialogTest, TheContactButtonOpensTheMailLinkWithEveryTextEncoded) {
    const MailCase cases[] = {
        {"English", "Fabula", "", "Fabula", ""},
        {"Russian", "Фабула", "Привет", "%D0%A4%D0%B0%D0%B1%D1%83%D0%BB%D0%B0", "%D0%9F%D1%80%D0%B8%D0%B2%D0%B5%D1%82"},
        {"a header and a line break", "Hi&cc=boss@x.y", "Line one\nLine two", "Hi%26cc%3Dboss%40x.y",
         "Line%20one%0D%0ALine%20two"},
    };
    for (const MailCase& c : cases) {
        GameSettingsDialog* settings = OpenFromMenu();
        ASSERT_NE(settings, nullptr);
        // Changed after the dialog has opened, so the texts must be read when the button is
        // tapped.
        Settings().emailSubject = c.subject;
        Settings().emailBody = c.body;
        // Empties the record so that the exact comparison below sees this case's link alone.
        _links.Clear();
        Tap(settings->buttonContact.Get());
        // The fixed piece is " [v.1.2.3] device " in encoded form. In the first case the link ends
        // in "&body=" with nothing after it: an empty body keeps its field.
        const std::string link = "mailto:support@fabula.game?subject=" + c.subjectPart +
                                 "%20%5Bv.1.2.3%5D%20device%20" + engine::Device::UniqueIdentifier() +
                                 "&body=" + c.bodyPart;
        EXPECT_TRUE(Log().Contains("ContactUs " + link)) << c.what;
        EXPECT_EQ(_links.Opened(), link + "\n") << c.what;
        EXPECT_EQ(Sounds().back(), "tap") << c.what;
    }
}

// The record is not cleared between the taps, so it must hold both pages in the order they were
// tapped.
TEST_F(SettingsDialogTest, ThePrivacyAndAgreementButtonsOpenTheirPages) {
    GameSettingsDialog* settings = OpenFromMenu();
    ASSERT_NE(settings, nullptr);
    Tap(settings->buttonPrivacy.Get());
    Tap(settings->buttonAgreement.Get());
    EXPECT_EQ(_links.Opened(), "https://fabula.game/privacy\nhttps://fabula.game/terms\n");
}

// `move` is the offset from the point of the press to the point of release, in pixels.
struct SwipeCase {
    const char* what;
    engine::Vector2 move;
    bool closes;
};

// All swipes take 4 frames, so distance sets the speed: 240 pixels are 60 a frame, whereas the
// slow case covers only 15 a frame and must not close the dialog. The upward case does move right
// by 90, but by less than its 240 in y.
TEST_F(SettingsDialogTest, OnlyARightwardSwipeClosesIt) {
    const SwipeCase cases[] = {
        {"rightward", {240, 20}, true},
        {"leftward", {-240, 20}, false},
        {"mostly upward", {90, 240}, false},
        {"rightward but slow", {60, 0}, false},
    };
    for (const SwipeCase& c : cases) {
        GameSettingsDialog* settings = OpenFromMenu();
        ASSERT_NE(settings, nullptr);
        const engine::Vector2 from = PanelPoint(settings);
        Swipe(from, from + c.move, 4);
        // Checked right after the release, when an accepted swipe has begun the closing but the
        // dialog can still be asked.
        EXPECT_EQ(settings->IsClosing(), c.closes) << c.what;
        const std::vector<std::string> asked = AdsAsked();
        // The first case leaves one request and the later ones expect none, so the list has to
        // begin empty with each start of the game.
        EXPECT_EQ(std::count(asked.begin(), asked.end(), "hide_setting_window"), c.closes ? 1 : 0) << c.what;
    }
}

}  // namespace
}  // namespace screens
