/*
 * Exercises the process-wide PlayerPrefs front: use before Open, typed defaults, persistence,
 * fallback to memory and the count of lost writes. Calls go to one shared current store, which
 * Open replaces and Close ends. Because that store outlives a test body, the fixture closes it on
 * both sides of each test.
 */
#include "engine/prefs/PlayerPrefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

#include "engine/base/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "tests/support/FaultyVfs.h"
#include "tests/support/TempDirectory.h"

namespace engine {
namespace {

class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override { PlayerPrefs::Close(); }
    void TearDown() override { PlayerPrefs::Close(); }

    // Destroyed after TearDown, so the store is closed before its folder is removed.
    testsupport::TempDirectory _dir;
};

TEST_F(PlayerPrefsTest, CallsBeforeOpenUseMemoryAndWarnOnce) {
    ScopedLogCapture log;
    EXPECT_FALSE(PlayerPrefs::IsOpen());
    PlayerPrefs::SetInt("coins", 3);
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 3);
    EXPECT_TRUE(PlayerPrefs::HasKey("coins"));
    PlayerPrefs::Save();
    // Four different calls reached the temporary store, yet the warning came once.
    EXPECT_EQ(log->Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(PlayerPrefs::Store().IsInMemory());
    // The temporary store does not count as open; only a call to Open changes that.
    EXPECT_FALSE(PlayerPrefs::IsOpen());
}

TEST_F(PlayerPrefsTest, DefaultsWithoutAnArgumentAreZeroAndEmpty) {
    ASSERT_EQ(PlayerPrefs::Open(_dir.Path()), PrefsAccess::ReadWrite);
    PlayerPrefs::SetString("text", "x");
    EXPECT_EQ(PlayerPrefs::GetInt("absent"), 0);
    EXPECT_EQ(PlayerPrefs::GetFloat("absent"), 0.0f);
    EXPECT_EQ(PlayerPrefs::GetString("absent"), "");
    // "text" exists but holds a string, so a numeric read gives the default, as for an absent key,
    // and does not try to convert.
    EXPECT_EQ(PlayerPrefs::GetInt("text"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("text", 9), 9);
    EXPECT_EQ(PlayerPrefs::GetFloat("text", 1.5f), 1.5f);
}

TEST_F(PlayerPrefsTest, ValuesPersistAcrossCloseAndOpen) {
    ASSERT_EQ(PlayerPrefs::Open(_dir.Path()), PrefsAccess::ReadWrite);
    EXPECT_TRUE(PlayerPrefs::IsOpen());
    PlayerPrefs::SetInt("level", 4);
    PlayerPrefs::SetFloat("volume", 0.7f);
    PlayerPrefs::SetString("Language", "de");
    PlayerPrefs::SetInt("gone", 1);
    PlayerPrefs::DeleteKey("gone");
    PlayerPrefs::Close();
    EXPECT_FALSE(PlayerPrefs::IsOpen());

    ASSERT_EQ(PlayerPrefs::Open(_dir.Path()), PrefsAccess::ReadWrite);
    EXPECT_EQ(PlayerPrefs::GetInt("level", 0), 4);
    // Exact comparison is intended: the float must come back without rounding, although 0.7 has no
    // exact binary form.
    EXPECT_EQ(PlayerPrefs::GetFloat("volume", 0.0f), 0.7f);
    EXPECT_EQ(PlayerPrefs::GetString("Language", ""), "de");
    EXPECT_FALSE(PlayerPrefs::HasKey("gone"));

    PlayerPrefs::DeleteAll();
    PlayerPrefs::Close();
    ASSERT_EQ(PlayerPrefs::Open(_dir.Path()), PrefsAccess::ReadWrite);
    EXPECT_FALSE(PlayerPrefs::HasKey("level"));
}

TEST_F(PlayerPrefsTest, OpenReplacesTheTemporaryStore) {
    PlayerPrefs::SetInt("early", 1);
    ASSERT_EQ(PlayerPrefs::Open(_dir.Path()), PrefsAccess::ReadWrite);
    // Values set before Open are dropped, not carried into the file.
    EXPECT_FALSE(PlayerPrefs::HasKey("early"));
    EXPECT_FALSE(PlayerPrefs::Store().IsInMemory());
}

TEST_F(PlayerPrefsTest, UnusableDirectoryStillGivesAWorkingStore) {
    std::ofstream(_dir.Path() / "blocked") << "file";
    ScopedLogCapture log;
    EXPECT_EQ(PlayerPrefs::Open(_dir.Path() / "blocked" / "data"), PrefsAccess::Memory);
    // Open leaves PlayerPrefs open even when only memory was available, so callers learn of the
    // fallback from the returned access.
    EXPECT_TRUE(PlayerPrefs::IsOpen());
    PlayerPrefs::SetInt("coins", 2);
    EXPECT_EQ(PlayerPrefs::GetInt("coins", 0), 2);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "in memory"));
}

TEST_F(PlayerPrefsTest, WritesAnswerWhetherTheyLandedAndClosingCountsTheLostOnes) {
    // In place before Open, because an SQLite connection keeps the VFS it was opened with.
    testsupport::FaultyVfs vfs;
    ASSERT_EQ(PlayerPrefs::Open(_dir.Path()), PrefsAccess::ReadWrite);
    EXPECT_TRUE(PlayerPrefs::SetInt("coins", 3));

    vfs.FailWrites(SQLITE_FULL);
    ScopedLogCapture log;
    EXPECT_FALSE(PlayerPrefs::SetInt("coins", 40));
    EXPECT_FALSE(PlayerPrefs::SetString("Language", "Russian"));
    EXPECT_FALSE(PlayerPrefs::DeleteKey("coins"));
    // The two sets and the delete made after the fault count; the earlier successful write does
    // not.
    EXPECT_EQ(PlayerPrefs::FailedWrites(), 3);
    // Closed here and not left to TearDown, because vfs is destroyed at the end of the body and
    // the store must not outlive it.
    PlayerPrefs::Close();
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "3 change(s) of this run could not be saved"));
}

}  // namespace
}  // namespace engine
