// The game controller on the running game: where a player starts, the stage
// loop to a win and to a loss, the commands of the dialogs, and what reaches
// the player's store, the ads and analytics on the way.
#include "game/GameController.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/Haptics.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "services/audio/SoundService.h"
#include "services/player/IGameOptionsService.h"
#include "tests/game/GameTestSupport.h"
#include "utils/DateTime.h"

namespace game::testing {
namespace {

using core::NotificationType;
using Strings = std::vector<std::string>;

// Plays levels through the controller and checks what each action leaves behind: notifications,
// log lines, ad requests, analytics calls and stored values. A test starts the game, sends taps
// with Answer or commands with Dispatch, steps until an expected notification or log line appears,
// then compares the records. In Level0001 the right answers are 0 and then 1, so the tests win
// with that pair and lose with a 1 in the first stage. Several tests check a command's effects
// right after Dispatch, without stepping a frame, so they rely on it being handled before the call
// returns. Table-driven tests start the game again for each case and change settings after that
// start, before the action that depends on them.
class GameControllerTest : public GameTest {};

TEST_F(GameControllerTest, AFirstLaunchStartsTheFirstLevelWithoutTheMenuOrAnInterstitial) {
    Start();
    ASSERT_TRUE(StepUntilLogged("Start type new_game"));
    EXPECT_TRUE(Notifications().Contains("ShowView(GameScreen)"));
    EXPECT_FALSE(Notifications().Contains("ShowView(MainMenuDialog)"));
    EXPECT_EQ(AdsAsked(), Strings{});
    // The controller asked for the banner; level index 0 is below levelCountBannerAdDelay.
    EXPECT_FALSE(Log().Contains("ADS -> Show Banner"));
    // Analytics numbers levels from 1, while the controller's index starts at 0: Level0001 is
    // reported as 1 and has index 0.
    EXPECT_EQ(Analytics().calls, Strings{"LevelStart(normal, Level0001, 1, new_game, 1)"});
    EXPECT_EQ(engine::PlayerPrefs::GetInt("ads_run_count"), 1);
    EXPECT_EQ(Controller().LevelIndex(), 0);
    EXPECT_EQ(CurrentLevel()->Name(), "Level0001");
}

using core::NotificationParams;

// Makes the next start that of a returning player. The index counts from 0, so 1 means Level0002.
// It is called from the seed hook of Start, so that the value is stored when the controller looks
// for it.
void SeedLastLevelIndex(int index) {
    engine::PlayerPrefs::SetInt("last_level_index", index);
}

TEST_F(GameControllerTest, AReturningPlayerSeesTheMenuWithHisLevelFrozenBehindItUntilPlay) {
    Start({.seed = [] { SeedLastLevelIndex(1); }});
    ASSERT_TRUE(StepUntil([this] { return CurrentLevel() != nullptr; }));
    // Two seconds would be enough for a running level to get past its first stage's 1.5 s lead-in,
    // so the state and time scale below show that the level is held, not merely slow to begin.
    Wait(2);
    EXPECT_TRUE(Notifications().Contains("ShowView(MainMenuDialog)"));
    EXPECT_FALSE(Notifications().Contains("ShowView(GameScreen)"));
    EXPECT_EQ(CurrentLevel()->Name(), "Level0002");
    EXPECT_EQ(CurrentLevel()->State(), Level::LevelState::StaticIntro);
    EXPECT_EQ(CurrentLevel()->SkeletonAnimation()->State()->TimeScale(), 0);
    // Loading the level behind the menu is not a start: LevelStart is reported only after the play
    // command below.
    EXPECT_EQ(Analytics().calls, Strings{});

    Dispatch(NotificationType::StartGameFromMainMenu);
    EXPECT_TRUE(Log().Contains("Start type new_game"));
    EXPECT_EQ(Analytics().calls, Strings{"LevelStart(normal, Level0002, 2, new_game, 1)"});
    EXPECT_EQ(AdsAsked(), Strings{});  // the first start of the run skips its interstitial
}

TEST_F(GameControllerTest, TwoCorrectAnswersWinTheLevelInTheOrderOfTheStageLoop) {
    StartAtFirstAnswers();
    Answer(0);
    ASSERT_TRUE(StepUntilNotified("GameShowAnswers(2 answers)"));
    Answer(1);
    ASSERT_TRUE(StepUntilNotified("ShowView(WinDialog)"));

    // Each correct answer: its animation (0.8 s) ends, 1 s after the tap the choice is marked,
    // and the level's isNeedDelay holds the stage's end for 1 s more.
    EXPECT_EQ(Notifications().From("GameOnAnswer(0)"),
              (Strings{"GameOnAnswer(0)", "UiBlockingOperationStart", "GameStageComplete(1)", "GameShowSelectedAnswer",
                       "GameStageComplete(1)", "UiBlockingOperationEnd", "GameHideAnswers", "GameStageComplete(1)",
                       // the first tap's hide, due 4 s after it, leaves the second stage's answers alone
                       "GameShowAnswers(2 answers)", "GameBlockAnswers", "GameOnAnswer(1)", "UiBlockingOperationStart",
                       "GameStageComplete(2)", "GameShowSelectedAnswer", "GameStageComplete(2)",
                       "UiBlockingOperationEnd", "GameHideAnswers", "GameStageComplete(2)", "ShowView(WinDialog)"}));
    // Both answers came at once (0 s of stage); the level took 1.5 + 1.8 + 1.5 + 1.8 s.
    // LevelCompleteCount(1) is no milestone, so the service keeps it from the providers.
    EXPECT_EQ(Analytics().calls, (Strings{
                                     "LevelStart(normal, Level0001, 1, new_game, 1)",
                                     "StageStart(normal, Level0001, 1, 1, new_game, 1)",
                                     "StageFinish(normal, 0, win, 1, 0, Level0001, 1, 1, new_game, 0, 1)",
                                     "StageStart(normal, Level0001, 1, 2, new_game, 1)",
                                     "StageFinish(normal, 0, win, 1, 0, Level0001, 1, 2, new_game, 0, 1)",
                                     "LevelFinish(normal, 7, win, 0, Level0001, 1, new_game, 0, 1)",
                                 }));
    // Both interstitials were not due yet (the first ones of a run are held back), so nothing was reported.
    EXPECT_EQ(AdsAsked(), (Strings{"after_level", "before_win_dialog"}));
    EXPECT_EQ(Controller().LevelIndex(), 1);
}

TEST_F(GameControllerTest, AWinPaysTheCoinsAndStoresTheProgress) {
    StartAtFirstAnswers();
    Answer(0);
    ASSERT_TRUE(StepUntilNotified("GameShowAnswers(2 answers)"));
    Answer(1);
    ASSERT_TRUE(StepUntilNotified("ShowView(WinDialog)"));
    // The keys count in two ways: level_complete_1 belongs to level index 0, but
    // stage_play_amount_0_1 is level index 0, stage index 1. The entry for level_complete_2 checks
    // that the win does not mark the following level as well.
    struct Key {
        const char* key;
        int value;
    } expected[] = {
        {"player_coins", 50},         {"last_level_index", 1},      {"level_complete_1", 1}, {"level_complete_2", 0},
        {"stage_play_amount_0_0", 1}, {"stage_play_amount_0_1", 1}, {"ads_run_count", 1},
    };
    for (const Key& k : expected) EXPECT_EQ(engine::PlayerPrefs::GetInt(k.key), k.value) << k.key;
    EXPECT_TRUE(Log().Contains("Level Complete"));
}

using StoredInts = std::vector<std::pair<const char*, int32_t>>;

struct StoredProgressCase {
    const char* name;
    StoredInts seeded;
    Strings analytics;  // what the first level's start and its two right answers report
    StoredInts afterWin;
};

// A store at the ends of its range, or outside it (edited by hand, written by an older build): a win
// neither wraps a balance or a count round nor carries a value outside its range into analytics.
TEST_F(GameControllerTest, AStoredProgressAtOrPastTheEndsOfItsRangeIsPlayedWithinIt) {
    constexpr int32_t MAX = std::numeric_limits<int32_t>::max();
    const StoredProgressCase cases[] = {
        {"at the top",
         {{"player_coins", MAX}, {"ads_run_count", MAX}, {"stage_play_amount_0_0", MAX}},
         {"LevelStart(normal, Level0001, 1, new_game, 2147483647)",
          "StageFinish(normal, 0, win, 0, 0, Level0001, 1, 1, new_game, 0, 2147483647)",
          "StageFinish(normal, 0, win, 1, 0, Level0001, 1, 2, new_game, 0, 2147483647)"},
         {{"player_coins", MAX}, {"ads_run_count", MAX}, {"stage_play_amount_0_0", MAX}, {"last_level_index", 1}}},
        {"below the bottom",
         {{"player_coins", -40}, {"last_level_index", -3}, {"ads_run_count", -5}, {"stage_play_amount_0_0", -9}},
         {"LevelStart(normal, Level0001, 1, new_game, 1)",
          "StageFinish(normal, 0, win, 1, 0, Level0001, 1, 1, new_game, 0, 1)",
          "StageFinish(normal, 0, win, 1, 0, Level0001, 1, 2, new_game, 0, 1)"},
         {{"player_coins", 50}, {"ads_run_count", 1}, {"stage_play_amount_0_0", 1}, {"last_level_index", 1}}},
    };
    for (const StoredProgressCase& c : cases) {
        SCOPED_TRACE(c.name);
        // No ad to show: at the top of the level starts every interstitial is due.
        StartAtFirstAnswers({.seed =
                                 [&c] {
                                     for (const auto& [key, value] : c.seeded) engine::PlayerPrefs::SetInt(key, value);
                                 },
                             .adNetwork = {.fillRate = 0, .seed = 7}});
        Answer(0);
        ASSERT_TRUE(StepUntilNotified("GameShowAnswers(2 answers)"));
        Answer(1);
        ASSERT_TRUE(StepUntilNotified("ShowView(WinDialog)"));
        Strings reported;
        for (const char* call : {"LevelStart", "StageFinish"})
            for (const std::string& line : Analytics().CallsOf(call)) reported.push_back(line);
        EXPECT_EQ(reported, c.analytics);
        for (const auto& [key, value] : c.afterWin) EXPECT_EQ(engine::PlayerPrefs::GetInt(key), value) << key;
        EXPECT_EQ(Controller().LevelIndex(), 1);
    }
}

struct DialogWaitCase {
    const char* name;
    bool win;
    float fillRate;                // 0: the network never has an ad
    float firstInterstitialDelay;  // 0: the first interstitials of the run are due
    bool waits;                    // the dialog follows the ads service's answer 1 s later
};

// The answer is true while an interstitial is held back (or shown), false when a due one had nothing loaded.
TEST_F(GameControllerTest, TheWinAndLoseDialogsWaitASecondOnlyWhenTheInterstitialAnswerIsTrue) {
    const DialogWaitCase cases[] = {
        {"win, interstitial held back", true, 1, 120, true},
        {"win, due and nothing loaded", true, 0, 0, false},
        {"loss, interstitial held back", false, 1, 120, true},
        {"loss, due and nothing loaded", false, 0, 0, false},
    };
    for (const DialogWaitCase& c : cases) {
        SCOPED_TRACE(c.name);
        StartAtFirstAnswers({.adNetwork = {.fillRate = c.fillRate, .seed = 7}});
        // Set after the start and before the tap, so that the ad decision at the end of the level
        // uses this value. With 0 the interstitial is due, and a fill rate of 0 then leaves
        // nothing to show.
        Settings().firstInterstitialDelay = c.firstInterstitialDelay;
        const std::string dialog = c.win ? "ShowView(WinDialog)" : "ShowView(LoseDialog)";
        if (c.win) {
            Answer(0);
            ASSERT_TRUE(StepUntilNotified("GameShowAnswers(2 answers)"));
            Answer(1);
            ASSERT_TRUE(StepUntilLogged("Level Complete"));
        } else {
            Answer(1);
            ASSERT_TRUE(StepUntilLogged("Lose Level"));
        }
        // Without a wait, the dialog must be announced by the step that logs the result. With one,
        // it must be absent now and at 0.9 s and present at 1.1 s, which brackets the one-second
        // delay.
        EXPECT_EQ(Notifications().Contains(dialog), !c.waits);
        Wait(0.9);
        EXPECT_EQ(Notifications().Contains(dialog), !c.waits);
        Wait(0.2);
        EXPECT_TRUE(Notifications().Contains(dialog));
    }
}

TEST_F(GameControllerTest, AWrongAnswerLosesAndAContinuePlaysTheLostStageAgain) {
    StartAtFirstAnswers();
    Answer(1);
    ASSERT_TRUE(StepUntilNotified("ShowView(LoseDialog)"));
    EXPECT_TRUE(Log().Contains("Lose Level"));
    // A lost stage must not count as completed, or the progress would move on although the player
    // has to repeat it.
    EXPECT_FALSE(Notifications().Contains("GameStageComplete(1)"));
    EXPECT_EQ(AdsAsked(), Strings{"before_lose_dialog"});
    EXPECT_EQ(Analytics().CallsOf("StageFinish"),
              Strings{"StageFinish(normal, 0, lose, 1, 0, Level0001, 1, 1, new_game, 0, 1)"});

    // Kept to show that a continue goes on with the same level object instead of building a new
    // one.
    Level* level = CurrentLevel();
    Dispatch(NotificationType::GameContinueLevel);
    EXPECT_TRUE(Log().Contains("Continue 0"));
    ASSERT_TRUE(StepUntilNotified("GameShowAnswers(2 answers)"));
    EXPECT_EQ(CurrentLevel(), level);
    EXPECT_EQ(level->currentStageIndex, 0);
    Answer(0);
    ASSERT_TRUE(StepUntilNotified("GameShowAnswers(2 answers)"));
    // The second answer of the stage is no first try; a continue starts no level.
    EXPECT_EQ(Analytics().CallsOf("StageFinish").back(),
              "StageFinish(normal, 0, win, 0, 0, Level0001, 1, 1, new_game, 0, 1)");
    EXPECT_EQ(Analytics().CallsOf("LevelStart").size(), 1u);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("ads_run_count"), 1);
    // The count of stage plays rises with a continue, unlike the count of level starts above it:
    // the stage was played twice within one start of the level.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("stage_play_amount_0_0"), 2);
}

struct OfferedAgainCase {
    const char* name;
    bool continued;  // a wrong answer and a continue at once; else the right answer and the next stage
};

// A tap's choice is marked 1 s after it and its answers go 4 s after it. Answers offered before then, by the
// next stage (3.3 s after the right answer: 0.8 s of answer, 1 s of isNeedDelay, 1 s without an intro, 0.5 s)
// or by a continue taken at once (3.6 s: the shroud's 0.33 s and the 1 s intro in place of the wait), are the
// player's to answer and stay offered.
TEST_F(GameControllerTest, AnswersOfferedAgainSoonAfterATapStayOfferedUntilAnswered) {
    const OfferedAgainCase cases[] = {
        {"the next stage", false},
        {"a continue", true},
    };
    for (const OfferedAgainCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A due interstitial with nothing loaded: the lose dialog follows the loss without a wait.
        StartAtFirstAnswers({.adNetwork = {.fillRate = 0, .seed = 7}});
        Settings().firstInterstitialDelay = 0;
        Answer(c.continued ? 1 : 0);
        if (c.continued) {
            ASSERT_TRUE(StepUntilNotified("ShowView(LoseDialog)"));
            Dispatch(NotificationType::GameContinueLevel);
        }
        ASSERT_TRUE(StepUntilNotified("GameShowAnswers(2 answers)"));
        const size_t offered = Notifications().entries.size();
        Wait(2);  // past the first tap's 4 s
        EXPECT_EQ(Strings(Notifications().entries.begin() + static_cast<std::ptrdiff_t>(offered),
                          Notifications().entries.end()),
                  Strings{});
        const int stage = CurrentLevel()->currentStageIndex;
        Answer(stage == 0 ? 0 : 1);
        ASSERT_TRUE(StepUntilNotified("GameShowSelectedAnswer"));
        EXPECT_EQ(Notifications().entries.back(), "GameStageComplete(" + std::to_string(stage + 1) + ")");
    }
}

// Level0003's one stage is won 0.8 s after the tap, before its choice is marked.
TEST_F(GameControllerTest, TheMarkASecondAfterATapFillsTheStageThatWasAnswered) {
    Start({.seed = [] { SeedLastLevelIndex(2); }});
    ASSERT_TRUE(StepUntil([this] { return CurrentLevel() != nullptr; }));
    Dispatch(NotificationType::StartGameFromMainMenu);
    ASSERT_TRUE(StepUntilNotified("GameShowAnswers(1 answers)"));
    Answer(0);
    ASSERT_TRUE(StepUntilNotified("GameShowSelectedAnswer"));
    EXPECT_TRUE(Log().Contains("Level Complete"));
    EXPECT_EQ(Notifications().entries.back(), "GameStageComplete(1)");
    EXPECT_FALSE(Notifications().Contains("GameStageComplete(2)"));
}

// One way to start the level over, with the dialog it is given from and the start type that must
// appear in both the log and the analytics.
struct RestartCase {
    const char* name;
    NotificationType command;
    bool win;  // restart from the win dialog (else from the lose dialog)
    const char* startType;
    Strings analytics;  // reported by the restart before the level starts again
};

TEST_F(GameControllerTest, ReplayAndRepeatRestartTheSameLevelFromItsFirstStage) {
    const RestartCase cases[] = {
        {"replay after a loss",
         NotificationType::GameReplayLevel,
         false,
         "replay_game",
         // lost 3.3 s in; the lose dialog came 1 s later, as the run's first interstitial was held back
         {"LevelFinish(normal, 4, lose, 0, Level0001, 1, new_game, 0, 1)"}},
        {"repeat after a win", NotificationType::GameRepeatLevel, true, "repeat_game", {}},
    };
    for (const RestartCase& c : cases) {
        SCOPED_TRACE(c.name);
        StartAtFirstAnswers();
        Answer(c.win ? 0 : 1);
        if (c.win) {
            ASSERT_TRUE(StepUntilNotified("GameShowAnswers(2 answers)"));
            Answer(1);
            ASSERT_TRUE(StepUntilNotified("ShowView(WinDialog)"));
            EXPECT_EQ(Controller().LevelIndex(), 1);  // the win has moved on to the next level
        } else {
            ASSERT_TRUE(StepUntilNotified("ShowView(LoseDialog)"));
        }
        Level* level = CurrentLevel();
        size_t reported = Analytics().calls.size();
        size_t videos = AdsAsked().size();
        Dispatch(c.command);
        ASSERT_TRUE(StepUntilLogged(std::string("Start type ") + c.startType));
        EXPECT_EQ(CurrentLevel(), level);
        EXPECT_EQ(level->currentStageIndex, 0);
        Strings after(Analytics().calls.begin() + static_cast<std::ptrdiff_t>(reported), Analytics().calls.end());
        Strings expected = c.analytics;
        expected.push_back(std::string("LevelStart(normal, Level0001, 1, ") + c.startType + ", 2)");
        EXPECT_EQ(after, expected);
        Strings asked = AdsAsked();
        EXPECT_EQ(Strings(asked.begin() + static_cast<std::ptrdiff_t>(videos), asked.end()), Strings{"before_level"});
        EXPECT_EQ(engine::PlayerPrefs::GetInt("ads_run_count"), 2);
        ASSERT_TRUE(StepUntilNotified("GameShowAnswers(2 answers)"));
        // Once the shroud is out, the next start skips its interstitial again.
        EXPECT_TRUE(GameController::notPlayAdsBeforeLevel);
    }
}

// Follows the index through three wins: 0 to 1, 1 to 2, then 2 again, since there is nothing after
// the last level. A further next command then has to load Level0003 once more rather than run past
// the catalogue.
TEST_F(GameControllerTest, TheNextLevelLoadsTheAdvancedIndexAndTheLastLevelStaysLast) {
    StartAtFirstAnswers();
    Answer(0);
    ASSERT_TRUE(StepUntilNotified("GameShowAnswers(2 answers)"));
    Answer(1);
    ASSERT_TRUE(StepUntilNotified("ShowView(WinDialog)"));
    Dispatch(NotificationType::GameNextLevel);
    EXPECT_TRUE(Log().Contains("Next Level 1"));
    ASSERT_TRUE(StepUntilNotified("GameShowAnswers(1 answers)"));
    EXPECT_EQ(CurrentLevel()->Name(), "Level0002");
    // The two numbers differ in meaning: the first 2 is the level's number, the last counts level
    // starts. Level0002 has not been started before, yet the count is 2 because Level0001 was
    // started first.
    EXPECT_EQ(Analytics().CallsOf("LevelStart").back(), "LevelStart(normal, Level0002, 2, new_game, 2)");

    // Level0002's answer has no animation: it completes at once, with a warning naming the level and stage.
    Answer(0);
    EXPECT_TRUE(Log().Contains(engine::LogLevel::Warning,
                               "Level0002: stage 0 answer 0 has no animationName; the answer completes at once"));
    ASSERT_TRUE(StepUntilNotified("ShowView(WinDialog)"));
    Dispatch(NotificationType::GameNextLevel);
    ASSERT_TRUE(StepUntilLogged("Show Intro Animation odd"));
    Answer(0);
    ASSERT_TRUE(StepUntilNotified("ShowView(WinDialog)"));
    EXPECT_EQ(Controller().LevelIndex(), 2);  // the catalogue's last index
    EXPECT_EQ(engine::PlayerPrefs::GetInt("last_level_index"), 2);
    // Stored under 3 because these keys count from 1, so the level at index 2 is marked although
    // the index itself did not advance.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("level_complete_3"), 1);

    Dispatch(NotificationType::GameNextLevel);
    ASSERT_TRUE(StepUntilLogged("Show Intro Animation odd"));
    EXPECT_EQ(CurrentLevel()->Name(), "Level0003");
}

struct CompletionCase {
    const char* name;
    int wonIndex;
    Strings reported;  // what the providers hear of LevelCompleteCount
    int indexAfter;
};

// A catalogue of five: the count of levels completed is the won index + 1, so winning the last level reaches
// the milestone of five while the game stays on that level.
TEST_F(GameControllerTest, WinningTheLastLevelOfTheCatalogueReportsEveryLevelCompleted) {
    const CompletionCase cases[] = {
        {"the fourth level", 3, {}, 4},
        {"the last level", 4, {"LevelCompleteCount(5)"}, 4},
    };
    for (const CompletionCase& c : cases) {
        SCOPED_TRACE(c.name);
        Start({.catalogue = "settings/FiveLevels.json", .seed = [&c] { SeedLastLevelIndex(c.wonIndex); }});
        ASSERT_TRUE(StepUntil([this] { return CurrentLevel() != nullptr; }));
        Dispatch(NotificationType::StartGameFromMainMenu);
        ASSERT_TRUE(StepUntilNotified("GameShowAnswers(1 answers)"));
        Answer(0);
        ASSERT_TRUE(StepUntilNotified("ShowView(WinDialog)"));
        EXPECT_EQ(Analytics().CallsOf("LevelCompleteCount"), c.reported);
        EXPECT_EQ(Controller().LevelIndex(), c.indexAfter);
        EXPECT_EQ(engine::PlayerPrefs::GetInt("last_level_index"), c.indexAfter);
    }
}

// Only the level on screen is held: when the next one loads, the template of
// the one before, and what only it used, are let go of.
TEST_F(GameControllerTest, TheLevelBeforeIsLetGoOfWhenTheNextLoads) {
    StartAtFirstAnswers();
    std::weak_ptr<engine::Template> first = engine::Resources::Load<engine::Template>("Levels/Level0001");
    ASSERT_FALSE(first.expired());
    Answer(0);
    ASSERT_TRUE(StepUntilNotified("GameShowAnswers(2 answers)"));
    Answer(1);
    ASSERT_TRUE(StepUntilNotified("ShowView(WinDialog)"));
    Dispatch(NotificationType::GameNextLevel);
    ASSERT_TRUE(StepUntilNotified("GameShowAnswers(1 answers)"));
    EXPECT_EQ(CurrentLevel()->Name(), "Level0002");
    EXPECT_TRUE(first.expired());
}

TEST_F(GameControllerTest, ALevelChosenInTheListHidesTheAnswersClosesTheMenuAndStartsBehindTheShroud) {
    Start({.seed = [] { SeedLastLevelIndex(2); }});
    ASSERT_TRUE(StepUntil([this] { return CurrentLevel() != nullptr; }));
    Level* menuLevel = CurrentLevel();
    // Cleared so that the exact comparison below holds just what the command causes, without the
    // notifications of the start.
    Notifications().entries.clear();
    Dispatch(NotificationType::GameStartLevelAtIndex, NotificationParams::Get(0));
    // No frame has been stepped since the command, so closing the menu and hiding the answers must
    // happen within the dispatch, in this order.
    EXPECT_EQ(Notifications().entries,
              (Strings{"GameStartLevelAtIndex(0)", "CloseView(MainMenuDialog)", "GameHideAnswers"}));
    EXPECT_TRUE(Controller().levelShroud->IsUp());
    EXPECT_EQ(CurrentLevel(), menuLevel);  // the old level goes once the shroud is in
    ASSERT_TRUE(StepUntilLogged("Start type new_game"));
    EXPECT_EQ(CurrentLevel()->Name(), "Level0001");
    EXPECT_FALSE(Controller().levelShroud->IsUp());
    // Choosing an earlier level lowers the controller's index from 2 to 0; the list is not limited
    // to moving forward.
    EXPECT_EQ(Controller().LevelIndex(), 0);
}

// The player's last level is index 1, but he plays index 0 from the list. Leaving must bring back
// Level0002 behind the menu and index 1 with it, not keep the level he just left.
TEST_F(GameControllerTest, TheGameScreensBackButtonLeadsToTheMenuWithTheLastLevelBehindIt) {
    Start({.seed = [] { SeedLastLevelIndex(1); }});
    ASSERT_TRUE(StepUntil([this] { return CurrentLevel() != nullptr; }));
    Dispatch(NotificationType::GameStartLevelAtIndex, NotificationParams::Get(0));
    ASSERT_TRUE(StepUntilNotified("GameShowAnswers(2 answers)"));
    // Taken after the chosen level has started, so the final comparison shows that neither leaving
    // it nor loading the menu's level reports anything.
    size_t reported = Analytics().calls.size();
    Dispatch(NotificationType::GameShowMainMenu);
    // The logged index is that of the level being left, still 0 here; it becomes 1 once the menu's
    // level is back.
    EXPECT_TRUE(Log().Contains("GoTo Main Menu  0"));
    ASSERT_TRUE(StepUntilNotified("ShowView(MainMenuDialog)"));
    EXPECT_TRUE(Notifications().Contains("CloseView(GameScreen)"));
    Wait(2);
    EXPECT_EQ(CurrentLevel()->Name(), "Level0002");
    EXPECT_EQ(CurrentLevel()->State(), Level::LevelState::StaticIntro);
    EXPECT_EQ(Controller().LevelIndex(), 1);
    EXPECT_EQ(Analytics().calls.size(), reported);
}

// One history of the player and one setting, with whether a win that brings the index to 2 should
// offer the dialog.
struct RateUsCase {
    const char* name;
    int every;           // showRateUsAfterLevel
    int shownDayOffset;  // show_rate_us_date_time as today + this; none when INT32_MIN
    bool rated;
    bool shown;
};

// Wins Level0002, which brings the last level index to 2.
TEST_F(GameControllerTest, TheRateUsDialogFollowsWinsThatReachAMultipleOfItsLevelCountOncePerDay) {
    const int today = utils::DateTime::Now().DayOfYear();
    const int never = std::numeric_limits<int>::min();
    // The index after the win is 2, so a level count of 1 or 2 divides it and offers the dialog,
    // while 3 leaves a remainder of 2 and does not. The last rows keep the count at 1, so only the
    // rating or the stored day can decide.
    const RateUsCase cases[] = {
        {"every level", 1, never, false, true},
        {"every second level", 2, never, false, true},
        {"every third level: not yet", 3, never, false, false},
        {"already rated", 1, never, true, false},
        {"already shown today", 1, 0, false, false},
        {"a day stored a year ahead counts as today", 1, 365, false, false},
        {"shown yesterday", 1, -1, false, true},
    };
    for (const RateUsCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.shownDayOffset == -1 && today == 1) continue;  // no yesterday in this year
        Start({.seed = [&] {
            SeedLastLevelIndex(1);
            if (c.rated) engine::PlayerPrefs::SetInt("is_Rate_Game", 1);
            // The key is left unset for the cases that have no earlier showing, which tests a
            // missing day rather than a very old one.
            if (c.shownDayOffset != never)
                engine::PlayerPrefs::SetInt("show_rate_us_date_time", today + c.shownDayOffset);
        }});
        ASSERT_TRUE(StepUntil([this] { return CurrentLevel() != nullptr; }));
        // Changed before the win, which is when the controller decides whether to offer the
        // dialog.
        Settings().showRateUsAfterLevel = c.every;
        Dispatch(NotificationType::StartGameFromMainMenu);
        ASSERT_TRUE(StepUntilNotified("GameShowAnswers(1 answers)"));
        Answer(0);
        ASSERT_TRUE(StepUntilNotified("ShowView(WinDialog)"));
        // Checked as soon as the win dialog is announced, so the offer has to be made by the end
        // of that same step.
        EXPECT_EQ(Notifications().Contains("ShowView(RateUsDialog)"), c.shown);
        if (c.shown) {
            // Showing the dialog must store the day, since that value is what holds back a second
            // offer on the same day.
            EXPECT_EQ(engine::PlayerPrefs::GetInt("show_rate_us_date_time"), today);
        }
    }
}

// A remainder by zero is undefined behaviour in C++, so a count of 0 cannot go through the usual
// test for a multiple. The win must still reach its dialog, with a warning in place of the offer.
TEST_F(GameControllerTest, ANonPositiveRateUsLevelCountIsReportedAndNeverOffersTheDialog) {
    Start({.seed = [] { SeedLastLevelIndex(1); }});
    ASSERT_TRUE(StepUntil([this] { return CurrentLevel() != nullptr; }));
    Settings().showRateUsAfterLevel = 0;
    Dispatch(NotificationType::StartGameFromMainMenu);
    ASSERT_TRUE(StepUntilNotified("GameShowAnswers(1 answers)"));
    Answer(0);
    ASSERT_TRUE(StepUntilNotified("ShowView(WinDialog)"));
    EXPECT_FALSE(Notifications().Contains("ShowView(RateUsDialog)"));
    EXPECT_TRUE(Log().Contains(engine::LogLevel::Warning, "showRateUsAfterLevel is 0; it must be positive"));
}

TEST_F(GameControllerTest, PausingTheGameFreezesTheLevelAndItsEventsUntilResumed) {
    Start();
    ASSERT_TRUE(StepUntilLogged("Show Intro Animation intro"));
    engine::skeleton::AnimationState* state = CurrentLevel()->SkeletonAnimation()->State();
    Step(3);
    Controller().PauseGame(core::PauseOwner::Ad);
    EXPECT_TRUE(Controller().IsGamePaused());
    const double frozenAt = state->GetCurrent(0)->TrackTime();
    Wait(2);
    EXPECT_EQ(state->GetCurrent(0)->TrackTime(), frozenAt);
    EXPECT_FALSE(Log().Contains("\tShow Speech bubble - head - hello"));
    EXPECT_FALSE(Notifications().Contains("GameShowAnswers(2 answers)"));
    Controller().ResumeGame(core::PauseOwner::Ad);
    ASSERT_TRUE(StepUntilNotified("GameShowAnswers(2 answers)"));
    EXPECT_TRUE(Log().Contains("\tShow Speech bubble - head - hello"));
}

// Each owner lifts only its own hold: the level runs again when the last one lets go, in either order.
TEST_F(GameControllerTest, TheGameStaysPausedWhileAnyOwnerHoldsIt) {
    using core::PauseOwner;
    const std::vector<PauseOwner> orders[] = {
        {PauseOwner::Ad, PauseOwner::SettingsDialog, PauseOwner::LevelList},
        {PauseOwner::LevelList, PauseOwner::Ad, PauseOwner::SettingsDialog},
    };
    for (const std::vector<PauseOwner>& releases : orders) {
        Start();
        ASSERT_TRUE(StepUntilLogged("Show Intro Animation intro"));
        engine::skeleton::AnimationState* state = CurrentLevel()->SkeletonAnimation()->State();
        Step(3);
        for (PauseOwner owner : releases) Controller().PauseGame(owner);
        Controller().PauseGame(PauseOwner::Ad);  // held twice, still one hold
        const double frozenAt = state->GetCurrent(0)->TrackTime();
        for (size_t i = 0; i + 1 < releases.size(); ++i) {
            Controller().ResumeGame(releases[i]);
            EXPECT_FALSE(Controller().IsPausedBy(releases[i]));
            Wait(0.5);
            EXPECT_TRUE(Controller().IsGamePaused());
            EXPECT_EQ(state->GetCurrent(0)->TrackTime(), frozenAt);
        }
        Controller().ResumeGame(releases.back());
        EXPECT_FALSE(Controller().IsGamePaused());
        Step(2);
        EXPECT_GT(state->GetCurrent(0)->TrackTime(), frozenAt);
    }
}

TEST_F(GameControllerTest, AnAnswerAnimationEndingVibratesOnlyWhenVibrationIsOn) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "vibration on" : "vibration off");
        StartAtFirstAnswers();
        Settings().vibrationDuration = 120;
        Settings().vibrationAmplitude = 7;
        core::App::Get<services::player::IGameOptionsService>()->SetVibrationOn(on);
        // The record is shared by both passes of the loop; without the reset, the calls of the
        // first would be counted in the second, which expects 0.
        engine::Haptics::ResetRecord();
        Answer(0);
        // This is the first notification that follows the tap in the stage loop, so the calls are
        // counted when the answer's animation has ended and before the stage goes on.
        ASSERT_TRUE(StepUntilNotified("UiBlockingOperationStart"));
        EXPECT_EQ(engine::Haptics::CallCount(), on ? 2 : 0);
        // The last call is read only when one is expected, as after the reset there is none to
        // look at with vibration off.
        if (on) {
            EXPECT_EQ(engine::Haptics::LastCall()->kind, engine::HapticKind::LightImpact);
        }
    }
}

TEST_F(GameControllerTest, AWinPlaysTheVictorySound) {
    StartAtFirstAnswers();
    // The list of busy sources belongs to the concrete service, not the interface. Casting to a
    // reference throws std::bad_cast if another implementation is registered, so the test fails
    // here rather than on a null pointer.
    auto& sound = dynamic_cast<services::audio::SoundService&>(*core::App::Get<services::audio::ISoundService>());
    Answer(0);
    ASSERT_TRUE(StepUntilNotified("GameShowAnswers(2 answers)"));
    Answer(1);
    ASSERT_TRUE(StepUntilLogged("Level Complete"));
    // An assertion, not an expectation, because calling front() on an empty list would be
    // undefined behaviour.
    ASSERT_EQ(sound.BusySources().size(), 1u);
    EXPECT_EQ(sound.BusySources().front()->Clip()->Name(), "click");
}

// The broken catalogue has Level0009 at index 0 and Level0005 at index 1. The first has a template
// with bad contents, the second no template at all, and both must end in the menu with the shroud
// down.
TEST_F(GameControllerTest, ALevelThatCannotBePlayedIsReportedAndThePlayerLandsInTheMenu) {
    Start({.catalogue = "settings/BrokenCatalogue.json"});
    ASSERT_TRUE(StepUntilLogged("Level0009 cannot be played; going to the main menu"));
    for (const char* error : {
             "Level0009: stage 0: introAnimation 'jump' is not an animation of the skeleton 'stage.json'",
             "Level0009: stage 0: no answer is correct, so the level can never be won",
         })
        EXPECT_TRUE(Log().Contains(engine::LogLevel::Error, error)) << error;
    // These faults are reported as warnings because a level can be played in spite of them:
    // Level0002 also has an answer without an animation and is won in another test.
    for (const char* warning : {
             "Level0009: stage 0 answer 1 has no animationName; the answer completes at once",
             "Level0009: the sound record 'bell' is played by no event of the level's animations",
             "Level0009: the bubble record of bone 'tail' and text id 'hello' is shown by no event",
         })
        EXPECT_TRUE(Log().Contains(engine::LogLevel::Warning, warning)) << warning;
    EXPECT_EQ(CurrentLevel(), nullptr);
    // The rejected level must not stay in the container, where it could be drawn behind the menu
    // or be taken for a playable one.
    EXPECT_EQ(Controller().levelContainer->ChildCount(), 0);
    EXPECT_EQ(Notifications().Count("ShowView(MainMenuDialog)"), 1u);
    EXPECT_FALSE(Notifications().Contains("ShowView(GameScreen)"));
    Wait(1);
    EXPECT_FALSE(Controller().levelShroud->IsUp());

    // Play tries the player's level again rather than doing nothing; the menu stays as it is.
    Dispatch(NotificationType::StartGameFromMainMenu);
    // The error comes at once from the play command, and the load is then tried again in the
    // following frames. As the menu is already open, it must not be announced a second time.
    EXPECT_TRUE(Log().Contains(engine::LogLevel::Error, "Level not loaded"));
    ASSERT_TRUE(StepUntilLogged("Level0009 cannot be played; going to the main menu"));
    EXPECT_EQ(Notifications().Count("ShowView(MainMenuDialog)"), 1u);

    Dispatch(NotificationType::GameStartLevelAtIndex, NotificationParams::Get(1));
    ASSERT_TRUE(StepUntilLogged(
        "Level0005: there is no level template at Levels/Level0005 (nor at Levels/Level0000); going to the main menu"));
    EXPECT_EQ(Notifications().Count("ShowView(MainMenuDialog)"), 2u);  // the level list had closed it
    Wait(1);
    EXPECT_FALSE(Controller().levelShroud->IsUp());
}

TEST_F(GameControllerTest, AnswersThatCannotBeReadAreIgnoredWithAWarning) {
    StartAtFirstAnswers();
    // One answer carries no parameter and the other carries text instead of a number. Both must
    // give the same warning, hence the count of 2.
    Dispatch(NotificationType::GameOnAnswer);
    Dispatch(NotificationType::GameOnAnswer, NotificationParams::Get(std::string("first")));
    EXPECT_EQ(Log().CountContaining("GameController: an answer without its index was ignored"), 2u);
    // This index can be read but is out of range, so it is an error that names the stage and its
    // number of answers, not the warning above.
    Dispatch(NotificationType::GameOnAnswer, NotificationParams::Get(5));
    EXPECT_TRUE(Log().Contains(engine::LogLevel::Error, "Level0001: stage 0 has no answer 5 (it has 2)"));
    // A valid choice is marked 1 s after its tap, so two seconds are enough to show that none of
    // the three bad answers was accepted.
    Wait(2);
    EXPECT_FALSE(Notifications().Contains("GameShowSelectedAnswer"));
    Answer(0);  // the stage still takes a real answer
    ASSERT_TRUE(StepUntilNotified("GameShowSelectedAnswer"));
}

}  // namespace
}  // namespace game::testing
