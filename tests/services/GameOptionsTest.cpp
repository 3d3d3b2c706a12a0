/*
 * Checks the record of the three option switches, first as JSON text on its own and then through
 * the service in a running app. At start the service reads the record from PlayerPrefs, fills in
 * what is missing or unusable, writes it back and turns the sound and music services on or off to
 * match. Tests therefore put a record in place before they call Start.
 */
#include <gtest/gtest.h>

#include <optional>

#include "ServicesTestSupport.h"
#include "engine/prefs/PlayerPrefs.h"
#include "services/audio/IMusicService.h"
#include "services/audio/ISoundService.h"
#include "services/player/GameOptions.h"
#include "services/player/GameOptionsService.h"

namespace services::player {
namespace {

using engine::PlayerPrefs;

TEST(GameOptionsRecord, IsWrittenAsCompactJsonInFieldOrder) {
    EXPECT_EQ(GameOptions{}.ToJson(), R"({"MusicOn":true,"SoundOn":true,"VibrationOn":true})");
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((GameOptions{false, true, false}.ToJson()), R"({"MusicOn":false,"SoundOn":true,"VibrationOn":false})");
}

TEST(GameOptionsRecord, ReadsDamagedTextMemberByMember) {
    struct Case {
        const char* text;
        GameOptions expected;
        size_t problems;
    };
    // A member that is missing or of the wrong type takes its default, true, and counts as one
    // problem; an unknown member is ignored. Text that is not a JSON object is one problem and
    // gives all defaults, so the MusicOn false in the cut-off text is not kept.
    const Case cases[] = {
        {R"({"MusicOn":false,"SoundOn":true,"VibrationOn":false})", {false, true, false}, 0},
        {R"({"SoundOn":false})", {true, false, true}, 2},  // missing members
        {R"({"MusicOn":false,"SoundOn":true,"VibrationOn":true,"Extra":1})", {false, true, true}, 0},
        {R"({"MusicOn":"no","SoundOn":false,"VibrationOn":false})", {true, false, false}, 1},  // one bad member
        {R"({"MusicOn":false)", {}, 1},                                                        // not JSON
        {R"([true,false,true])", {}, 1},                                                       // not an object
        {"", {}, 1},
    };
    for (const Case& c : cases) {
        GameOptions::ParseResult result = GameOptions::FromJson(c.text);
        EXPECT_EQ(result.options, c.expected) << c.text;
        EXPECT_EQ(result.problems.size(), c.problems) << c.text;
    }
}

class GameOptionsServiceTest : public ::testing::Test {
protected:
    void Start() { _app.emplace(); }
    IGameOptionsService& Options() { return _app->Get<IGameOptionsService>(); }
    // The fallback text tells a missing record from a stored one.
    std::string Stored() { return PlayerPrefs::GetString(GameOptionsService::LOCAL_GAME_SETTINGS, "<absent>"); }

    // Declared before _app, so that the app is destroyed first and the prefs folder outlives it.
    testing::PrefsFolder _prefs;
    std::optional<testing::RunningApp> _app;
};

TEST_F(GameOptionsServiceTest, FirstStartStoresEverythingOnAndEnablesTheAudio) {
    Start();
    EXPECT_EQ(Stored(), R"({"MusicOn":true,"SoundOn":true,"VibrationOn":true})");
    EXPECT_TRUE(_app->Get<audio::ISoundService>().IsEnabled());
    EXPECT_TRUE(_app->Get<audio::IMusicService>().IsEnabled());
}

TEST_F(GameOptionsServiceTest, AStoredMusicOffDisablesTheMusicAndKeepsTheOtherSwitches) {
    PlayerPrefs::SetString(GameOptionsService::LOCAL_GAME_SETTINGS,
                           R"({"MusicOn":false,"SoundOn":true,"VibrationOn":false})");
    Start();
    EXPECT_FALSE(Options().MusicOn());
    EXPECT_TRUE(Options().SoundOn());
    EXPECT_FALSE(Options().VibrationOn());
    EXPECT_FALSE(_app->Get<audio::IMusicService>().IsEnabled());
    EXPECT_TRUE(_app->Get<audio::ISoundService>().IsEnabled());
}

TEST_F(GameOptionsServiceTest, ADamagedRecordIsRepairedWithAWarningAndRewritten) {
    PlayerPrefs::SetString(GameOptionsService::LOCAL_GAME_SETTINGS, R"({"SoundOn":false,"VibrationOn":7,"x":1})");
    Start();
    EXPECT_FALSE(Options().SoundOn());
    // SoundOn was usable and stays false. The missing MusicOn and the numeric VibrationOn become
    // true, and x is gone.
    EXPECT_EQ(Stored(), R"({"MusicOn":true,"SoundOn":false,"VibrationOn":true})");
    EXPECT_TRUE(_app->Harness().Log().Contains(
        engine::LogLevel::Warning, "[services::player::GameOptionsService] LocalGameSettings: member \"VibrationOn\""));
    EXPECT_FALSE(_app->Get<audio::ISoundService>().IsEnabled());
}

TEST_F(GameOptionsServiceTest, WritingASwitchSavesTheRecordEvenWhenUnchanged) {
    Start();
    // This marker shows whether a write happens: the sound is already on, yet the setter replaces
    // the marker with the full record, built from the switches in memory.
    PlayerPrefs::SetString(GameOptionsService::LOCAL_GAME_SETTINGS, "overwritten");
    Options().SetSoundOn(true);
    EXPECT_EQ(Stored(), R"({"MusicOn":true,"SoundOn":true,"VibrationOn":true})");
    Options().SetVibrationOn(false);
    EXPECT_EQ(Stored(), R"({"MusicOn":true,"SoundOn":true,"VibrationOn":false})");
}

}  // namespace
}  // namespace services::player
