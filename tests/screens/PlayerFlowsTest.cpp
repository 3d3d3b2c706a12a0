// A person's play through the shipped screens, each flow an input script of
// tests/screens/data/flows played by the engine's script player (as
// --input-script plays one) on the offscreen renderer, a frame of 1/30 s at a
// time. The scripts wait for what they tap to be there and ready, as a player
// waits for a button to appear, so no frame number is written down. Each row
// starts a fresh game, plays its script to the end and checks what the player
// would see then.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "core/GameSettings.h"
#include "engine/input/InputScript.h"
#include "engine/ui/Text.h"
#include "screens/GameLoseDialog.h"
#include "screens/GameSettingsDialog.h"
#include "screens/GameWinDialog.h"
#include "services/player/IPlayerDataService.h"
#include "tests/screens/ScreensTestSupport.h"

namespace screens {
namespace {

using core::ViewName;

const std::filesystem::path FLOWS = testing::SCREENS_DATA / "flows";
constexpr int WIDTH = 640, HEIGHT = 288;

class PlayerFlowsTest;

struct Flow {
    const char* script;  // flows/<script>.json
    int lastLevel;       // the player's furthest level at the start (0: straight into the first level)
    int coins = 0;       // the balance at the start
    const char* catalogue = "settings/GameSettings.json";
    bool rateUsDue = false;  // the rate-us prompt is due at the next trigger
    std::function<void(PlayerFlowsTest&)> check{};
};

class PlayerFlowsTest : public testing::ScreensTest, public ::testing::WithParamInterface<Flow> {
public:
    // Starts the game of the row and plays its script through to its last step.
    void Play(const Flow& flow) {
        game::testing::Boot boot = testing::ScreensBoot(flow.catalogue);
        boot.width = WIDTH;
        boot.height = HEIGHT;
        boot.seed = [flow] {
            engine::PlayerPrefs::SetInt("player_coins", flow.coins);
            if (flow.rateUsDue) engine::PlayerPrefs::SetInt("is_Show_Rate_Dialog", 1);
        };
        StartAt(flow.lastLevel, std::move(boot));
        auto& player = engine::input::InputScriptPlayer::Current();
        ASSERT_TRUE(player.PlayFile(FLOWS / (std::string(flow.script) + ".json")));
        StepUntil([&] { return !player.Playing(); }, 40);
        ASSERT_TRUE(player.Finished()) << Errors();
        Step();  // the last step's events reach the views
        EXPECT_EQ(Errors(), "");
    }
    std::string Errors() {
        std::string errors;
        for (const std::string& line : Log().Messages(engine::LogLevel::Error)) errors += line + "\n";
        return errors;
    }

    // What the checks read.
    using GameTest::AdsAsked;
    using GameTest::Analytics;
    using GameTest::Log;
    using GameTest::Notifications;
    using GameTest::Settings;
    using GameTest::StepUntil;
    using GameTest::Wait;
    using ScreensTest::Coins;
    using ScreensTest::Open;
    using ScreensTest::StageBlocks;
    using ScreensTest::StepUntilClosed;
    using ScreensTest::TextOf;

    testing::LinkOpener links;
};

void PrintTo(const Flow& flow, std::ostream* out) {
    *out << flow.script;
}

// The rewarded video the built-in network showed was watched to its reward, for `placement`.
void ExpectAVideoWatched(PlayerFlowsTest& t, const std::string& placement) {
    EXPECT_TRUE(t.Log().Contains("BuiltInAdNetwork: rewarded displayed"));
    EXPECT_TRUE(t.Log().Contains("BuiltInAdNetwork: rewarded video finished; reward paid"));
    // The ads service reports the outcome a moment after the video closed.
    const std::string report = "VideoAdsWatch(" + placement + ", rewarded, watched, False)";
    EXPECT_TRUE(t.StepUntil(
        [&] {
            const std::vector<std::string> watched = t.Analytics().CallsOf("VideoAdsWatch");
            return std::find(watched.begin(), watched.end(), report) != watched.end();
        },
        3))
        << ::testing::PrintToString(t.Analytics().CallsOf("VideoAdsWatch"));
}

const Flow FLOWS_PLAYED[] = {
    {.script = "play_a_right_answer",
     .lastLevel = 2,  // Level0003: two stages, the first one's right answer second
     .check =
         [](PlayerFlowsTest& t) {
             EXPECT_EQ(t.StageBlocks(), (std::vector<bool>{false, false}));
             ASSERT_TRUE(t.StepUntil([&] { return t.Notifications().Contains("GameStageComplete(1)"); }));
             EXPECT_EQ(t.StageBlocks(), (std::vector<bool>{true, false}));
             EXPECT_EQ(t.Open(ViewName::LoseDialog), nullptr);
         }},
    {.script = "lose_in_the_second_stage",
     .lastLevel = 0,
     .check =
         [](PlayerFlowsTest& t) {
             auto* lose = t.Open<GameLoseDialog>(ViewName::LoseDialog);
             ASSERT_NE(lose, nullptr);
             // Whole seconds left, down from the full countdown.
             const int seconds = static_cast<int>(t.Settings().looseAdsTime);
             EXPECT_EQ(lose->timerText->GetText(), std::to_string(seconds));
             t.Wait(1.2);
             EXPECT_EQ(lose->timerText->GetText(), std::to_string(seconds - 1));
         }},
    {.script = "continue_for_coins",
     .lastLevel = 0,
     .coins = 450,
     .check =
         [](PlayerFlowsTest& t) {
             EXPECT_EQ(t.Coins(), 450 - t.Settings().coinsLoseRestartLevel);
             EXPECT_EQ(t.Analytics().CallsOf("LoseDialogContinueCoins"),
                       std::vector<std::string>{"LoseDialogContinueCoins()"});
             EXPECT_TRUE(t.Notifications().Contains("GameContinueLevel"));
             EXPECT_TRUE(t.StepUntilClosed(ViewName::LoseDialog));
         }},
    {.script = "continue_for_a_video",
     .lastLevel = 0,
     .coins = 450,
     .check =
         [](PlayerFlowsTest& t) {
             ExpectAVideoWatched(t, "add_continue_level_free");
             EXPECT_EQ(t.Analytics().CallsOf("AddContinueLevelFree"),
                       std::vector<std::string>{"AddContinueLevelFree()"});
             EXPECT_TRUE(t.Notifications().Contains("GameContinueLevel"));
             EXPECT_FALSE(t.Notifications().Contains("GameReplayLevel"));
             EXPECT_EQ(t.Coins(), 450);  // the video paid for it
             EXPECT_TRUE(t.StepUntilClosed(ViewName::LoseDialog));
         }},
    {.script = "win_and_take_four_times",
     .lastLevel = 0,
     .check =
         [](PlayerFlowsTest& t) {
             ExpectAVideoWatched(t, "add_coins_after_level");
             EXPECT_EQ(t.Analytics().CallsOf("AddCoinsAfterLevel"), std::vector<std::string>{"AddCoinsAfterLevel()"});
             // The win's coins, then four times as many for the video.
             const int32_t reward = t.Settings().coinsWinLevel;
             const int32_t balance = reward + t.Settings().coinsRewardMulti * reward;
             EXPECT_EQ(t.Coins(), balance);
             auto* win = t.Open<GameWinDialog>(ViewName::WinDialog);
             ASSERT_NE(win, nullptr);
             t.Wait(GameWinDialog::COUNT_UP_DELAY + GameWinDialog::COUNT_UP_DURATION);
             EXPECT_EQ(win->playerCoinsText->GetText(), std::to_string(balance));
         }},
    {.script = "switch_the_language",
     .lastLevel = 1,
     .check =
         [](PlayerFlowsTest& t) {
             auto* settings = t.Open<GameSettingsDialog>(ViewName::SettingsDialog);
             ASSERT_NE(settings, nullptr);
             ui::BaseViewController* menu = t.Open(ViewName::MainMenuDialog);
             EXPECT_EQ(engine::PlayerPrefs::GetString("Language"), "Russian");
             EXPECT_EQ(settings->langText->GetText(), "Русский");
             EXPECT_EQ(t.TextOf(settings, "SafeArea/Panel/Title"), "Настройки");
             EXPECT_EQ(t.TextOf(menu, "SafeArea/Play/Label"), "Играть");
             EXPECT_EQ(t.TextOf(menu, "SafeArea/Levels/Label"), "Уровни");
         }},
    {.script = "swipe_the_settings_away",
     .lastLevel = 1,
     .check =
         [](PlayerFlowsTest& t) {
             EXPECT_EQ(t.AdsAsked().back(), "hide_setting_window");
             EXPECT_TRUE(t.StepUntilClosed(ViewName::SettingsDialog));
             EXPECT_NE(t.Open(ViewName::MainMenuDialog), nullptr);
         }},
    {.script = "rate_after_the_third_level",
     .lastLevel = 2,  // Level0003, whose win reaches the level index of the prompt
     .catalogue = "settings/FourLevels.json",
     .rateUsDue = true,
     .check =
         [](PlayerFlowsTest& t) {
             EXPECT_EQ(t.Analytics().CallsOf("RateUs"), std::vector<std::string>{"RateUs(after_3_levels, 3)"});
             EXPECT_TRUE(core::App::Get<services::player::IPlayerDataService>()->IsRateGame());
             EXPECT_TRUE(t.StepUntilClosed(ViewName::RateUsDialog));
             EXPECT_NE(t.Open(ViewName::WinDialog), nullptr);
             EXPECT_EQ(t.links.Opened(), "");  // three stars open no store page
         }},
};

TEST_P(PlayerFlowsTest, PlaysAsAPersonWouldAndShowsWhatTheyExpect) {
    Play(GetParam());
    if (HasFatalFailure()) return;
    GetParam().check(*this);
}

INSTANTIATE_TEST_SUITE_P(Flows, PlayerFlowsTest, ::testing::ValuesIn(FLOWS_PLAYED),
                         [](const ::testing::TestParamInfo<Flow>& info) {
                             std::string name;
                             bool upper = true;
                             for (const char* c = info.param.script; *c; ++c) {
                                 if (*c == '_') {
                                     upper = true;
                                     continue;
                                 }
                                 name += upper ? static_cast<char>(std::toupper(*c)) : *c;
                                 upper = false;
                             }
                             return name;
                         });

}  // namespace
}  // namespace screens
