/*
 * Checks the preferences service that other services use to read and write typed values, and how
 * it reports a store that refuses writes. Values are written through one method and read back
 * through another, which shows the stored kind and not just a remembered value. The fixture tests
 * run on a working store; the saving tests put a faulty file system under the store first, then
 * follow the return values, the failure count, the save problem and the notice in the log.
 */
#include "services/player/PlayerPrefsService.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include "ServicesTestSupport.h"
#include "engine/prefs/PlayerPrefs.h"
#include "tests/support/FaultyVfs.h"

namespace services::player {
namespace {

class PlayerPrefsServiceTest : public ::testing::Test {
protected:
    testing::PrefsFolder _prefs;
    testing::RunningApp _app;
    IPlayerPrefsService& _service = _app.Get<IPlayerPrefsService>();
};

TEST_F(PlayerPrefsServiceTest, IsInjectableUnderItsInterfaceAndRuns) {
    // A cast to a reference throws if the service is of another class, so this also checks which
    // class stands behind the interface.
    EXPECT_EQ(dynamic_cast<PlayerPrefsService&>(_service).GetStatus(), core::ServiceStatus::Running);
}

TEST_F(PlayerPrefsServiceTest, GetValueOfAnAbsentKeyIsTheDefaultItself) {
    // The default comes back with its own kind, whether it is a default-built PrefObject, a string
    // or an int.
    EXPECT_EQ(_service.GetValue("absent", PrefObject{}), PrefObject{});
    EXPECT_EQ(_service.GetValue("absent", PrefObject{std::string("x")}), PrefObject{std::string("x")});
    EXPECT_EQ(_service.GetValue("absent", PrefObject{int32_t{7}}), PrefObject{int32_t{7}});
}

TEST_F(PlayerPrefsServiceTest, GetValueFindsTheStoredKindEvenWhenItEqualsAProbe) {
    struct Case {
        const char* name;
        PrefObject stored;
    };
    // Finding the kind by trying getters with a default is ambiguous when the stored value equals
    // that default, so the values here are ones likely to collide. The single key "k" is reused,
    // so a write must also replace the kind left before it.
    const Case cases[] = {
        {"string a", std::string("a")},
        {"string b", std::string("b")},
        {"empty string", std::string()},
        {"int 0", int32_t{0}},
        {"int 1", int32_t{1}},
        {"int 2", int32_t{2}},
        {"float 1", 1.0f},
        {"float 2", 2.0f},
        {"float 0", 0.0f},
    };
    for (const Case& c : cases) {
        // The visitor picks the setter from the type held, so each case is stored by the method
        // for its own kind.
        std::visit(
            [&](const auto& value) {
                using V = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<V, std::string>) _service.SetString("k", value);
                if constexpr (std::is_same_v<V, int32_t>) _service.SetInt("k", value);
                if constexpr (std::is_same_v<V, float>) _service.SetFloat("k", value);
            },
            c.stored);
        // Variants are equal only if they hold the same type, so a float 1 read back as int 1
        // fails.
        EXPECT_EQ(_service.GetValue("k", PrefObject{}), c.stored) << c.name;
    }
}

TEST_F(PlayerPrefsServiceTest, BooleansAreStoredAsOneAndZero) {
    _service.SetBool("flag", true);
    EXPECT_EQ(_service.GetInt("flag", -1), 1);
    _service.SetBool("flag", false);
    EXPECT_EQ(_service.GetInt("flag", -1), 0);

    struct Case {
        int32_t stored;
        bool expected;
    };
    for (Case c : {Case{5, true}, Case{-1, true}, Case{0, false}, Case{1, true}}) {
        _service.SetInt("flag", c.stored);
        // The default passed is the opposite of the expected result, so falling back to it would
        // fail. Any stored int other than 0 counts as true, also 5 and -1.
        EXPECT_EQ(_service.GetBool("flag", !c.expected), c.expected) << c.stored;
    }
}

TEST_F(PlayerPrefsServiceTest, GetBoolFallsBackToTheDefaultForAbsentKeysAndOtherKinds) {
    for (bool def : {true, false}) EXPECT_EQ(_service.GetBool("absent", def), def);
    // The string "1" is not converted; a value of another kind is treated like an absent key.
    _service.SetString("text", "1");
    for (bool def : {true, false}) EXPECT_EQ(_service.GetBool("text", def), def);
}

TEST_F(PlayerPrefsServiceTest, SetFieldWritesOnlyWhenTheValueDiffers) {
    bool flag = false;
    int32_t number = 3;
    float ratio = 0.5f;
    std::string name = "same";
    EXPECT_FALSE(_service.SetField("b", flag, false));
    EXPECT_FALSE(_service.SetField("i", number, 3));
    EXPECT_FALSE(_service.SetField("f", ratio, 0.5f));
    EXPECT_FALSE(_service.SetField("s", name, "same"));
    // The comparison is with the caller's field, not with the store, so an equal value is not
    // written even when the key does not exist yet.
    for (const char* key : {"b", "i", "f", "s"}) EXPECT_FALSE(_service.HasKey(key)) << key;

    // When the value differs, the store and the field passed by reference both change, and true is
    // returned.
    EXPECT_TRUE(_service.SetField("b", flag, true));
    EXPECT_TRUE(_service.SetField("i", number, 4));
    EXPECT_TRUE(_service.SetField("f", ratio, 0.25f));
    EXPECT_TRUE(_service.SetField("s", name, "new"));
    EXPECT_TRUE(flag);
    EXPECT_EQ(number, 4);
    EXPECT_EQ(ratio, 0.25f);
    EXPECT_EQ(name, "new");
    EXPECT_EQ(_service.GetInt("b", -1), 1);
    EXPECT_EQ(_service.GetInt("i", -1), 4);
    EXPECT_EQ(_service.GetFloat("f", -1), 0.25f);
    EXPECT_EQ(_service.GetString("s", ""), "new");
}

TEST_F(PlayerPrefsServiceTest, DeleteKeyAndDeleteAllEmptyTheStore) {
    auto& service = dynamic_cast<PlayerPrefsService&>(_service);
    service.SetInt("one", 1);
    service.SetInt("two", 2);
    // The second key shows that DeleteKey removes one entry only, and is then what DeleteAll has
    // to remove.
    service.DeleteKey("one");
    EXPECT_FALSE(service.HasKey("one"));
    EXPECT_TRUE(service.HasKey("two"));
    service.DeleteAll();
    EXPECT_FALSE(service.HasKey("two"));
}

constexpr const char* SAVE_NOTICE = "Progress cannot be saved";

// A disk that fills up during play: every kind of write says it failed, a
// compare-and-write keeps its field, and the player is told once.
TEST(PlayerPrefsServiceSaving, AFailedWriteIsReportedCountedAndToldOnce) {
    // Declared before the folder and app so that the store is opened with the faulty file system
    // already in place.
    testsupport::FaultyVfs vfs;
    testing::PrefsFolder prefs;
    testing::RunningApp app;
    auto& service = app.Get<IPlayerPrefsService>();
    EXPECT_EQ(service.GetSaveProblem(), SaveProblem::None);
    ASSERT_TRUE(service.SetInt("coins", 3));

    vfs.FailWrites(SQLITE_FULL);
    int32_t field = 3;
    EXPECT_FALSE(service.SetInt("coins", 40));
    EXPECT_FALSE(service.SetFloat("volume", 0.5f));
    EXPECT_FALSE(service.SetString("Language", "Russian"));
    EXPECT_FALSE(service.SetBool("is_Rate_Game", true));
    // False has two causes in SetField: the value was equal, or, as here, the write failed. True
    // means it was changed and stored.
    EXPECT_FALSE(service.SetField("coins", field, 4));
    EXPECT_EQ(field, 3) << "the field never holds more than the store";
    EXPECT_EQ(service.GetInt("coins", 0), 3);
    // SetInt, SetFloat, SetString, SetBool and SetField failed once each, and all five are counted
    // although the player sees a single notice.
    EXPECT_EQ(service.FailedWrites(), 5);
    EXPECT_EQ(service.GetSaveProblem(), SaveProblem::WriteFailed);
    EXPECT_EQ(app.Harness().Log().CountContaining(SAVE_NOTICE), 1u);

    vfs.Heal();
    // This works only because the field was left at 3 by the failed attempt; had it become 4, the
    // values would be equal and nothing would be written.
    EXPECT_TRUE(service.SetField("coins", field, 4));
    EXPECT_EQ(field, 4);
    EXPECT_EQ(app.Harness().Log().CountContaining(SAVE_NOTICE), 1u);
}

// Progress that can only be read (here: a full disk at start) is played with,
// and the player is told once, whatever the services try to write at start.
TEST(PlayerPrefsServiceSaving, AStoreThatCannotBeWrittenIsToldAtStart) {
    testing::TempDirectory folder;
    // The balance is written and the store closed while the disk still works, so that there is
    // something to read later.
    engine::PlayerPrefs::Open(folder.Path());
    engine::PlayerPrefs::SetInt("player_coins", 12);
    engine::PlayerPrefs::Close();

    testsupport::FaultyVfs vfs;
    vfs.FailWrites(SQLITE_FULL);
    // Writes must fail before the store is opened, since it is the opening that decides on
    // read-only access.
    ASSERT_EQ(engine::PlayerPrefs::Open(folder.Path()), engine::PrefsAccess::ReadOnly);
    {
        fabula_testing::AppHarness harness({.settingsObject = true});
        harness.StepUntilRunning();
        auto* service = core::App::Get<IPlayerPrefsService>();
        ASSERT_NE(service, nullptr);
        EXPECT_EQ(service->GetSaveProblem(), SaveProblem::ReadOnly);
        EXPECT_EQ(service->GetInt("player_coins", 0), 12);
        EXPECT_FALSE(service->SetInt("player_coins", 50));
        // The count is taken after one more refused write, so neither startup nor that write adds
        // a second notice.
        EXPECT_EQ(harness.Log().CountContaining(SAVE_NOTICE), 1u);
        EXPECT_TRUE(harness.Log().Contains(engine::LogLevel::Warning, "can only be read"));
    }
    // The harness is gone by the end of the scope above, so no service is left using the store
    // when it closes.
    engine::PlayerPrefs::Close();
}

}  // namespace
}  // namespace services::player
