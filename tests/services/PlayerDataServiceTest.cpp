/*
 * Checks that player progress is kept in the preferences store under fixed keys, limited to valid
 * ranges, and never shown ahead of what was stored. Setters go through the data service and the
 * tests often read the same key back with PlayerPrefs, which shows the stored value apart from
 * what the getters make of it. The later tests make writes fail, compare the log, or kill a child
 * process, and these build their own store and app because the order of setup matters there.
 */
#include "services/player/PlayerDataService.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "ServicesTestSupport.h"
#include "engine/base/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "core/GameSettings.h"
#include "services/player/PlayerPrefsKeys.h"
#include "tests/support/FaultyVfs.h"

namespace services::player {
namespace {

using engine::PlayerPrefs;

// A catalogue of `count` levels numbered 7, 8, 9, ...
std::shared_ptr<core::GameSettings> Catalogue(int count) {
    auto settings = std::make_shared<core::GameSettings>();
    // With a count of 10, indexes 0 to 9 hold levels 7 to 16. Starting at 7 keeps numbers and
    // indexes apart, so mixing them up shows.
    for (int i = 0; i < count; ++i) settings->levels.push_back(7 + i);
    return settings;
}

class PlayerDataServiceTest : public ::testing::Test {
protected:
    testing::PrefsFolder _prefs;
    testing::RunningApp _app{{Catalogue(10)}};
    IPlayerDataService& _data = _app.Get<IPlayerDataService>();
};

TEST_F(PlayerDataServiceTest, AFreshInstallReadsEveryDefault) {
    EXPECT_EQ(_data.Coins(), 0);
    EXPECT_EQ(_data.GetLastLevelIndex(), 0);
    // Levels 0 and 1 are not in the catalogue; asking for them gives false like any level not
    // completed.
    for (int level : {0, 1, 7, 12}) EXPECT_FALSE(_data.IsLevelComplete(level)) << level;
    EXPECT_TRUE(_data.IsFirstLaunch());
    EXPECT_EQ(_data.ShowRateUsDateTime(), 0);
    EXPECT_EQ(_data.LevelsRunCount(), 0);
    EXPECT_FALSE(_data.IsRateGame());
    EXPECT_FALSE(_data.IsShowRateDialog());
    EXPECT_EQ(_data.GetStagePlayAmount(0, 0), 0);
}

TEST_F(PlayerDataServiceTest, EveryValueIsStoredUnderItsExactKey) {
    _data.AddCoins(40);
    _data.SetLevelComplete(12);
    _data.IncStagePlayAmount(4, 2);
    _data.IncStagePlayAmount(4, 2);
    _data.SetShowRateUsDateTime(200);
    _data.SetLevelsRunCount(3);
    _data.SetIsShowRateDialog(true);
    _data.SetIsRateGame(true);
    _data.SetIsFirstLaunch(false);

    // The keys are spelled out rather than taken from the constants, so a changed constant fails
    // here instead of silently losing existing saves. Some differ from the method names: the
    // levels run count is kept under ads_run_count.
    struct Case {
        const char* key;
        int32_t value;
    };
    for (Case c : {Case{"player_coins", 40}, Case{"level_complete_12", 1}, Case{"stage_play_amount_4_2", 2},
                   Case{"show_rate_us_date_time", 200}, Case{"ads_run_count", 3}, Case{"is_Show_Rate_Dialog", 1},
                   Case{"is_Rate_Game", 1}, Case{"is_first_launch", 1}}) {
        EXPECT_TRUE(PlayerPrefs::HasKey(c.key)) << c.key;
        // The default of -100 equals none of the expected values, so an absent key cannot pass as
        // a match.
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, -100), c.value) << c.key;
    }
    EXPECT_EQ(_data.GetStagePlayAmount(4, 2), 2);
    EXPECT_EQ(PlayerDataService::StagePlayAmountKey(0, 3), "stage_play_amount_0_3");
}

TEST_F(PlayerDataServiceTest, FirstLaunchIsStoredInverted) {
    _data.SetIsFirstLaunch(true);
    // Stored 0 means first launch and 1 means it is over. This agrees with a fresh install, where
    // the absent key also reads as a first launch.
    EXPECT_EQ(PlayerPrefs::GetInt(PlayerPrefsKeys::IS_FIRST_LAUNCH, -1), 0);
    EXPECT_TRUE(_data.IsFirstLaunch());
    _data.SetIsFirstLaunch(false);
    EXPECT_EQ(PlayerPrefs::GetInt(PlayerPrefsKeys::IS_FIRST_LAUNCH, -1), 1);
    EXPECT_FALSE(_data.IsFirstLaunch());
}

TEST_F(PlayerDataServiceTest, SpendingClampsAtZeroButAddingDoesNot) {
    _data.AddCoins(30);
    _data.SpentCoins(50);
    // 30 - 50 would be -20, and the balance stops at 0. Adding has no such floor: 5 + -10 stays at
    // -5 below.
    EXPECT_EQ(_data.Coins(), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(PlayerPrefsKeys::COINS, -1), 0);

    _data.AddCoins(5);
    _data.AddCoins(-10);
    EXPECT_EQ(_data.Coins(), -5);
    EXPECT_EQ(PlayerPrefs::GetInt(PlayerPrefsKeys::COINS, 0), -5);
}

TEST_F(PlayerDataServiceTest, LastLevelIndexNeverGoesDownNorPastTheCatalogue) {
    _data.SetLastLevelIndex(7);
    // A lower index is ignored, so replaying an early level does not take back progress. An index
    // past the end is stored as the last one: 12 becomes 9 with ten levels.
    _data.SetLastLevelIndex(3);
    EXPECT_EQ(_data.GetLastLevelIndex(), 7);
    _data.SetLastLevelIndex(12);
    EXPECT_EQ(PlayerPrefs::GetInt(PlayerPrefsKeys::LAST_LEVEL_INDEX, -1), 9);

    PlayerPrefs::SetInt(PlayerPrefsKeys::LAST_LEVEL_INDEX, 15);  // written with an older, longer catalogue
    // The getter limits 15 to 9 but leaves the stored 15 alone, so reading with a shorter
    // catalogue destroys nothing.
    EXPECT_EQ(_data.GetLastLevelIndex(), 9);
    EXPECT_EQ(PlayerPrefs::GetInt(PlayerPrefsKeys::LAST_LEVEL_INDEX, -1), 15);
}

TEST_F(PlayerDataServiceTest, CompletionFlagsFollowTheCatalogueNumbers) {
    _data.SetLevelComplete(7);  // the level at index 0
    _data.SetLevelComplete(9);  // index 2
    // The list goes by position in the catalogue, while SetLevelComplete takes the level number: 9
    // is at index 9 - 7 = 2.
    std::vector<bool> expected(10, false);
    expected[0] = expected[2] = true;
    EXPECT_EQ(_data.GetCompleteLevelsList(), expected);
}

// On a full disk the balance the game shows never runs ahead of the stored one.
TEST(PlayerDataSaving, ABalanceTheStoreRefusedIsNeverShown) {
    // The file system is declared first so that it is in place before the preferences folder is
    // made and outlives both folder and app. A fixture would build its members before this line
    // could run.
    testsupport::FaultyVfs vfs;
    testing::PrefsFolder prefs;
    testing::RunningApp app{{Catalogue(10)}};
    auto& data = app.Get<IPlayerDataService>();
    ASSERT_TRUE(data.AddCoins(3));

    vfs.FailWrites(SQLITE_FULL);
    EXPECT_FALSE(data.AddCoins(37));
    EXPECT_FALSE(data.SpentCoins(2));
    EXPECT_EQ(data.Coins(), 3);
    EXPECT_EQ(PlayerPrefs::GetInt(PlayerPrefsKeys::COINS, -1), 3);
    EXPECT_FALSE(data.IncStagePlayAmount(0, 0));
    EXPECT_EQ(data.GetStagePlayAmount(0, 0), 0);
    EXPECT_FALSE(data.SetLastLevelIndex(4));
    EXPECT_EQ(data.GetLastLevelIndex(), 0);

    vfs.Heal();
    EXPECT_TRUE(data.AddCoins(37));
    // 3 + 37 gives 40: the refused calls left nothing behind that is applied later.
    EXPECT_EQ(data.Coins(), 40);
    EXPECT_EQ(PlayerPrefs::GetInt(PlayerPrefsKeys::COINS, -1), 40);
}

// A run's log says what its store holds: every write of progress is logged
// before it is made and again once it has landed; a refused one never says
// "Saved", and the counters that change on every answer stay quiet.
TEST(PlayerDataSaving, ProgressWritesAreLoggedBeforeAndAfterTheyLand) {
    testsupport::FaultyVfs vfs;
    testing::PrefsFolder prefs;
    testing::RunningApp app{{Catalogue(10)}};
    auto& data = app.Get<IPlayerDataService>();
    // The capture starts after the app is up, so lines written during startup are not in the
    // comparison.
    engine::ScopedLogCapture log;

    data.AddCoins(40);
    data.SetLevelComplete(8);
    data.SetLastLevelIndex(12);
    data.IncStagePlayAmount(0, 1);
    data.SetLevelsRunCount(2);
    vfs.FailWrites(SQLITE_FULL);
    data.SpentCoins(15);

    const std::string prefix = "[services::player::PlayerDataService] ";
    std::vector<std::string> progress;
    for (const std::string& line : log->Messages())
        if (line.rfind(prefix, 0) == 0) progress.push_back(line.substr(prefix.size()));
    // The log shows the value really written: index 12 appears as 9. The last line, 40 - 15 = 25,
    // has no "Saved" partner because that write was refused.
    const std::vector<std::string> expected = {
        "Saving player_coins 40",   "Saved player_coins 40",     "Saving level_complete_8 1",
        "Saved level_complete_8 1", "Saving last_level_index 9", "Saved last_level_index 9",
        "Saving player_coins 25",
    };
    EXPECT_EQ(progress, expected);
}

// A killed process loses nothing the player earned: each write is committed by the store.
TEST(PlayerDataDurability, ProgressSurvivesAKillRightAfterTheWrites) {
    testing::TempDirectory directory;
    // The fork comes before the store is opened, because an SQLite connection must not be carried
    // across a fork. Each process opens its own.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PlayerPrefs::Open(directory.Path());
        {
            // The kill happens inside this scope, so no destructor of the app or of the directory
            // runs in the child. Only what the writes themselves committed is left for the parent.
            testing::RunningApp app{{Catalogue(10)}};
            auto& data = app.Get<IPlayerDataService>();
            data.AddCoins(25);
            data.IncStagePlayAmount(1, 2);
            data.SetLevelComplete(8);
            data.SetLastLevelIndex(1);
            ::raise(SIGKILL);
        }
        ::_exit(1);  // not reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // WTERMSIG has a meaning only if a signal ended the child, so this is checked first. A child
    // that reached _exit would fail here.
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    PlayerPrefs::Open(directory.Path());
    {
        testing::RunningApp app{{Catalogue(10)}};
        auto& data = app.Get<IPlayerDataService>();
        EXPECT_EQ(data.Coins(), 25);
        EXPECT_EQ(data.GetStagePlayAmount(1, 2), 1);
        EXPECT_TRUE(data.IsLevelComplete(8));
        EXPECT_EQ(data.GetLastLevelIndex(), 1);
    }
    PlayerPrefs::Close();
}

}  // namespace
}  // namespace services::player
