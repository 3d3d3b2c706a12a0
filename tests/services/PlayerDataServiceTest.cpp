/*
 * Checks the player's progress as the service reports it and as the preference store holds it,
 * since the two must agree except where a test says otherwise. Most tests change values through
 * the service and read the raw keys back. Others write raw values first and then start an App,
 * which makes the service load and correct them. The saving tests make store writes fail on
 * purpose, and the last one kills a child process to show that finished writes survive.
 */
#include "services/player/PlayerDataService.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <limits>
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
    // Numbering from 7 keeps a level's number apart from its index: with ten levels the numbers
    // are 7 to 16 and the indexes 0 to 9, so code that mixes them up fails.
    for (int i = 0; i < count; ++i) settings->levels.push_back(7 + i);
    return settings;
}

// The store's folder is declared before the App because the service reads its values as it starts.
// Members are destroyed in reverse order, so the App also ends while the store is still there.
class PlayerDataServiceTest : public ::testing::Test {
protected:
    testing::PrefsFolder _prefs;
    testing::RunningApp _app{{Catalogue(10)}};
    IPlayerDataService& _data = _app.Get<IPlayerDataService>();
};

TEST_F(PlayerDataServiceTest, AFreshInstallReadsEveryDefault) {
    EXPECT_EQ(_data.Coins(), 0);
    EXPECT_EQ(_data.GetLastLevelIndex(), 0);
    // Numbers outside the catalogue, such as 0 and 1, read as not complete rather than failing.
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

    struct Case {
        const char* key;
        int32_t value;
    };
    // These keys are the saved format: renaming one, or evening out its capitals, would make
    // existing progress read as missing. The level run counter lives under "ads_run_count", and
    // "is_first_launch" holds 1 after the flag was set to false.
    for (Case c : {Case{"player_coins", 40}, Case{"level_complete_12", 1}, Case{"stage_play_amount_4_2", 2},
                   Case{"show_rate_us_date_time", 200}, Case{"ads_run_count", 3}, Case{"is_Show_Rate_Dialog", 1},
                   Case{"is_Rate_Game", 1}, Case{"is_first_launch", 1}}) {
        EXPECT_TRUE(PlayerPrefs::HasKey(c.key)) << c.key;
        // No case expects -100, so a missing key cannot pass for a stored value.
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, -100), c.value) << c.key;
    }
    EXPECT_EQ(_data.GetStagePlayAmount(4, 2), 2);
    EXPECT_EQ(PlayerDataService::StagePlayAmountKey(0, 3), "stage_play_amount_0_3");
}

TEST_F(PlayerDataServiceTest, FirstLaunchIsStoredInverted) {
    _data.SetIsFirstLaunch(true);
    // The fallback of -1 proves that a 0 was really written. Storing the flag inverted lets an
    // absent key, which reads as 0, mean that this is the first launch.
    EXPECT_EQ(PlayerPrefs::GetInt(PlayerPrefsKeys::IS_FIRST_LAUNCH, -1), 0);
    EXPECT_TRUE(_data.IsFirstLaunch());
    _data.SetIsFirstLaunch(false);
    EXPECT_EQ(PlayerPrefs::GetInt(PlayerPrefsKeys::IS_FIRST_LAUNCH, -1), 1);
    EXPECT_FALSE(_data.IsFirstLaunch());
}

TEST_F(PlayerDataServiceTest, SpendingClampsAtZeroButAddingDoesNot) {
    _data.AddCoins(30);
    // 30 - 50 would be -20, but spending stops at 0, both in the balance and in the store.
    _data.SpentCoins(50);
    EXPECT_EQ(_data.Coins(), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(PlayerPrefsKeys::COINS, -1), 0);

    _data.AddCoins(5);
    // 5 - 10 = -5 is kept, because adding has no lower stop at 0. A negative balance therefore
    // lasts until the next start, where loading puts it back to 0.
    _data.AddCoins(-10);
    EXPECT_EQ(_data.Coins(), -5);
    EXPECT_EQ(PlayerPrefs::GetInt(PlayerPrefsKeys::COINS, 0), -5);
}

TEST_F(PlayerDataServiceTest, LastLevelIndexNeverGoesDownNorPastTheCatalogue) {
    _data.SetLastLevelIndex(7);
    // A lower index is ignored, so playing an old level again does not take progress away. The 12
    // set next is cut to 9, the last index of ten levels.
    _data.SetLastLevelIndex(3);
    EXPECT_EQ(_data.GetLastLevelIndex(), 7);
    _data.SetLastLevelIndex(12);
    EXPECT_EQ(PlayerPrefs::GetInt(PlayerPrefsKeys::LAST_LEVEL_INDEX, -1), 9);

    // Writing past the service puts a value in the store that its setter would have cut. Reading
    // limits it to 9 but leaves the stored 15 alone.
    PlayerPrefs::SetInt(PlayerPrefsKeys::LAST_LEVEL_INDEX, 15);  // written with an older, longer catalogue
    EXPECT_EQ(_data.GetLastLevelIndex(), 9);
    EXPECT_EQ(PlayerPrefs::GetInt(PlayerPrefsKeys::LAST_LEVEL_INDEX, -1), 15);
}

constexpr int32_t INT_MAX32 = std::numeric_limits<int32_t>::max();
constexpr int32_t INT_MIN32 = std::numeric_limits<int32_t>::min();

// One value pushed to the end of its range and then one step beyond it. The result is read from
// the store under the key, so a case can cover a counter whatever methods change it.
struct RangeEndCase {
    const char* name;
    std::function<void(IPlayerDataService&)> reachTheEnd;
    std::function<void(IPlayerDataService&)> goFurther;
    const char* key;
    int32_t stored;  // after going further: the end of the range, never wrapped round
};

// The balance and every counter stop at the end of the 32-bit range.
TEST_F(PlayerDataServiceTest, TheBalanceAndTheCountersStopAtTheEndsOfTheirRange) {
    // Spending the lowest number from a balance of 5 means 5 + 2147483648, which is past the top
    // of 2147483647 and must stop there. The stage counter is set directly in the store, since
    // counting up to its end would take over two billion calls.
    const RangeEndCase cases[] = {
        {"coins won at the top", [](auto& d) { d.AddCoins(INT_MAX32); }, [](auto& d) { d.AddCoins(50); },
         PlayerPrefsKeys::COINS, INT_MAX32},
        {"coins taken away at the bottom", [](auto& d) { d.AddCoins(INT_MIN32); }, [](auto& d) { d.AddCoins(-1); },
         PlayerPrefsKeys::COINS, INT_MIN32},
        {"a spending of less than nothing", [](auto& d) { d.AddCoins(5); }, [](auto& d) { d.SpentCoins(INT_MIN32); },
         PlayerPrefsKeys::COINS, INT_MAX32},
        {"level starts", [](auto& d) { d.SetLevelsRunCount(INT_MAX32); }, [](auto& d) { d.IncLevelsRunCount(); },
         PlayerPrefsKeys::ADS_RUN_COUNT, INT_MAX32},
        {"stage plays", [](auto&) { PlayerPrefs::SetInt("stage_play_amount_2_1", INT_MAX32); },
         [](auto& d) { d.IncStagePlayAmount(2, 1); }, "stage_play_amount_2_1", INT_MAX32},
    };
    for (const RangeEndCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Spending the whole balance gives 0 from either end, also when it is negative. The coin
        // cases need that start: adding the lowest number reaches the bottom exactly only from 0.
        _data.SpentCoins(_data.Coins().Value());  // back to 0
        c.reachTheEnd(_data);
        c.goFurther(_data);
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, 0), c.stored);
    }
    // Read through the service as well, so that the stop is seen by the game and not only in the
    // store.
    EXPECT_EQ(_data.LevelsRunCount(), INT_MAX32);
    EXPECT_EQ(_data.GetStagePlayAmount(2, 1), INT_MAX32);
}

// What the game reads and what the store keeps are separate fields because they can differ: a last
// level index of 15 is read as 9 but stays 15.
struct StoredValueCase {
    const char* key;
    int32_t stored;
    int32_t read;         // what the game reads once the service runs
    int32_t storedAfter;  // what the store holds then
    const char* warning;  // the one warning it logs
};

// Values no build writes, as a store edited by hand holds them: each is brought into its range
// once, when the service runs, with one warning naming the key, and a value put right leaves
// nothing to warn about at the next start.
TEST(PlayerDataLoading, StoredValuesOutsideTheirRangeAreBroughtIntoItOnceWithAWarning) {
    const StoredValueCase cases[] = {
        {"player_coins", -5, 0, 0, "player_coins is -5 in the store; a balance is never below 0, so it starts at 0"},
        {"last_level_index", -3, 0, 0,
         "last_level_index is -3 in the store, before the first level; the game continues with index 0"},
        // Kept in the store: a later, longer catalogue may hold that level again.
        {"last_level_index", 15, 9, 15,
         "last_level_index is 15 in the store, past the catalogue's last index 9; the game continues with 9"},
        {"ads_run_count", -2, 0, 0,
         "ads_run_count is -2 in the store; a count is never below 0, so it starts again at 0"},
        {"stage_play_amount_4_2", -7, 0, 0,
         "stage_play_amount_4_2 is -7 in the store; a count is never below 0, so it starts again at 0"},
    };
    // Picks the getter that belongs to a key. Any key not named here is read as the stage counter
    // 4_2, so a new kind of case needs a branch of its own.
    const auto read = [](IPlayerDataService& data, std::string_view key) {
        if (key == PlayerPrefsKeys::COINS) return data.Coins().Value();
        if (key == PlayerPrefsKeys::LAST_LEVEL_INDEX) return data.GetLastLevelIndex();
        if (key == PlayerPrefsKeys::ADS_RUN_COUNT) return data.LevelsRunCount();
        return data.GetStagePlayAmount(4, 2);
    };
    const std::string prefix = "[services::player::PlayerDataService] ";
    for (const StoredValueCase& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored));
        testing::PrefsFolder prefs;
        // Written before the App exists, because the values are checked while the service starts.
        PlayerPrefs::SetInt(c.key, c.stored);
        // Two starts on the same store: the first meets the bad value, the second shows whether
        // the correction was saved.
        for (int start = 0; start < 2; ++start) {
            engine::ScopedLogCapture log;
            testing::RunningApp app{{Catalogue(10)}};
            auto& data = app.Get<IPlayerDataService>();
            EXPECT_EQ(read(data, c.key), c.read) << "start " << start;
            EXPECT_EQ(PlayerPrefs::GetInt(c.key, -100), c.storedAfter) << "start " << start;
            std::vector<std::string> warnings;
            // Only this service's warnings count, so one from another part of the App does not
            // upset the comparison.
            for (const std::string& line : log->Messages(engine::LogLevel::Warning))
                if (line.starts_with(prefix)) warnings.push_back(line.substr(prefix.size()));
            // A stored -5 becomes 0, so the second start has nothing to warn about. An index of 15
            // stays in the store, so it warns at both starts.
            const bool putRight = c.storedAfter != c.stored;
            EXPECT_EQ(warnings,
                      start == 0 || !putRight ? std::vector<std::string>{c.warning} : std::vector<std::string>{})
                << "start " << start;
        }
    }
}

// On a store that cannot take the correction the game still reads every value within its range.
TEST(PlayerDataLoading, AReadOnlyStoreIsReadWithinRangeAllTheSame) {
    // Declared before the store's folder and so destroyed after it: the store never outlives the
    // file layer it may be using.
    testsupport::FaultyVfs vfs;
    testing::PrefsFolder prefs;
    for (const char* key : {"player_coins", "last_level_index", "ads_run_count", "stage_play_amount_0_0"})
        PlayerPrefs::SetInt(key, -4);
    // The bad values have to be written before this, since from here on the store refuses writes.
    vfs.FailWrites(SQLITE_READONLY);
    testing::RunningApp app{{Catalogue(10)}};
    auto& data = app.Get<IPlayerDataService>();
    // The store still holds -4, so the zeros below come from the service limiting what it reads,
    // not from a saved correction.
    EXPECT_EQ(PlayerPrefs::GetInt("last_level_index", 0), -4);
    EXPECT_EQ(data.Coins(), 0);
    EXPECT_EQ(data.GetLastLevelIndex(), 0);
    EXPECT_EQ(data.LevelsRunCount(), 0);
    EXPECT_EQ(data.GetStagePlayAmount(0, 0), 0);
}

TEST_F(PlayerDataServiceTest, CompletionFlagsFollowTheCatalogueNumbers) {
    // Flags are set by level number but listed by catalogue index, with one entry per level: 7 is
    // entry 0 and 9 is entry 2.
    _data.SetLevelComplete(7);  // the level at index 0
    _data.SetLevelComplete(9);  // index 2
    std::vector<bool> expected(10, false);
    expected[0] = expected[2] = true;
    EXPECT_EQ(_data.GetCompleteLevelsList(), expected);
}

// On a full disk the balance the game shows never runs ahead of the stored one.
TEST(PlayerDataSaving, ABalanceTheStoreRefusedIsNeverShown) {
    testsupport::FaultyVfs vfs;
    testing::PrefsFolder prefs;
    testing::RunningApp app{{Catalogue(10)}};
    auto& data = app.Get<IPlayerDataService>();
    // One write has to succeed first, so that the later checks compare against a known 3 and not
    // against a default.
    ASSERT_TRUE(data.AddCoins(3));

    vfs.FailWrites(SQLITE_FULL);
    // A refused write returns false and leaves the value in memory as it was. Changing memory
    // first would show 40 coins that are gone at the next start.
    EXPECT_FALSE(data.AddCoins(37));
    EXPECT_FALSE(data.SpentCoins(2));
    EXPECT_EQ(data.Coins(), 3);
    EXPECT_EQ(PlayerPrefs::GetInt(PlayerPrefsKeys::COINS, -1), 3);
    EXPECT_FALSE(data.IncStagePlayAmount(0, 0));
    EXPECT_EQ(data.GetStagePlayAmount(0, 0), 0);
    EXPECT_FALSE(data.SetLastLevelIndex(4));
    EXPECT_EQ(data.GetLastLevelIndex(), 0);

    vfs.Heal();
    // 3 + 37 = 40 shows that the refused attempts left nothing behind: neither the earlier 37 nor
    // the spending of 2 is applied now.
    EXPECT_TRUE(data.AddCoins(37));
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
    // Capture begins after the App has started, so lines from loading are not part of the
    // comparison.
    engine::ScopedLogCapture log;

    data.AddCoins(40);
    data.SetLevelComplete(8);
    // The log names the value that is written, not the one asked for: 12 is cut to 9 before the
    // first line appears.
    data.SetLastLevelIndex(12);
    data.IncStagePlayAmount(0, 1);
    data.SetLevelsRunCount(2);
    vfs.FailWrites(SQLITE_FULL);
    // 40 - 15 = 25 is announced, but the write is refused, so the expected list ends with "Saving"
    // and has no "Saved" after it.
    data.SpentCoins(15);

    const std::string prefix = "[services::player::PlayerDataService] ";
    std::vector<std::string> progress;
    for (const std::string& line : log->Messages())
        if (line.rfind(prefix, 0) == 0) progress.push_back(line.substr(prefix.size()));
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
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The store is opened only after the fork, by each process for itself, because an open
        // SQLite connection must not be carried across one.
        PlayerPrefs::Open(directory.Path());
        {
            testing::RunningApp app{{Catalogue(10)}};
            auto& data = app.Get<IPlayerDataService>();
            // SIGKILL cannot be caught, so after these writes no destructor runs and the store is
            // not closed. Only what each call had already committed can be found afterwards.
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
    // A child that failed earlier and exited normally is turned away here; otherwise the test
    // could pass without a kill having happened.
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    // Opened only once the child is known to be dead, so the parent reads what was left on disk
    // and no other process is still using the store.
    PlayerPrefs::Open(directory.Path());
    {
        testing::RunningApp app{{Catalogue(10)}};
        auto& data = app.Get<IPlayerDataService>();
        EXPECT_EQ(data.Coins(), 25);
        EXPECT_EQ(data.GetStagePlayAmount(1, 2), 1);
        EXPECT_TRUE(data.IsLevelComplete(8));
        EXPECT_EQ(data.GetLastLevelIndex(), 1);
    }
    // The block above ends the App first, so nothing is still using the store when it closes.
    PlayerPrefs::Close();
}

}  // namespace
}  // namespace services::player
