// The real game played by its autoplay bot, headless, on fresh data folders:
// the progress it stores (read back with fabula-prefs), the analytics events
// it leaves, a recording of the run replayed to the same result, and the
// options it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/analytics/AnalyticsEventLog.h"
#include "engine/platform/analytics/AnalyticsSdks.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDirectory.h"

namespace {

using engine::AnalyticsSdks;
using testsupport::ChildProcess;
using namespace std::chrono_literals;

const std::filesystem::path GAME = FABULA_BINARY_DIR "/app/fabula";
const std::filesystem::path PREFS = FABULA_BINARY_DIR "/tools/fabula-prefs";
const std::filesystem::path CONTENT = FABULA_SOURCE_DIR "/content";

// The tests take the catalogue and the rewards from the shipped settings, so their expectations
// follow a change of the content.
nlohmann::json ShippedGameSettings() {
    std::ifstream in(CONTENT / "settings/GameSettings.json");
    return nlohmann::json::parse(in);
}

// GoogleTest builds a new fixture for each test, so tests share no folder. Within a test, the data
// name passed to Play, Store and Events ties them together: Play("right", ...) fills the folder
// that Store("right") and Events("right") then read, so Play has to come first.
class AutoplayRunTest : public ::testing::Test {
protected:
    // Runs the game on a data folder of its own; its exit code, its output in `output`.
    int Play(const std::string& data, std::vector<std::string> args, std::string& output) {
        // The caller's options come first and the common ones are added to this call's own copy of
        // the list.
        args.insert(args.end(), {"--headless", "--offline", "--content", CONTENT.string(), "--data",
                                 (_dir.Path() / data).string()});
        const auto file = _dir.Path() / (data + ".txt");
        std::optional<int> code = ChildProcess::Run(GAME, args, file, 120s);
        output = ChildProcess::ReadText(file);
        // A run that gave no exit code becomes -1, which matches neither the 0 nor the 2 that the
        // tests expect.
        return code.value_or(-1);
    }
    // Every stored key of a data folder with its kind and value, as fabula-prefs dumps them.
    nlohmann::json Store(const std::string& data) {
        const auto file = _dir.Path() / (data + "-prefs.json");
        // An EXPECT is used because an ASSERT cannot return from a function with a result; if the
        // dump is unusable, the parse below throws and ends the test.
        EXPECT_EQ(ChildProcess::Run(PREFS, {"dump", "--data", (_dir.Path() / data).string()}, file, 30s), 0);
        return nlohmann::json::parse(ChildProcess::ReadText(file));
    }
    // The game's events in the event-reporting log of a data folder (the SDK's own records left out).
    std::vector<engine::AnalyticsEvent> Events(const std::string& data) {
        std::vector<engine::AnalyticsEvent> events;
        for (engine::AnalyticsEvent& event : engine::AnalyticsEventLog::ReadFile(
                 _dir.Path() / data / AnalyticsSdks::FOLDER / AnalyticsSdks::EVENT_REPORTING_FILE))
            if (!event.name.starts_with("$")) events.push_back(std::move(event));
        return events;
    }
    // Gives text as it is and whole numbers in decimal, so 1 becomes "1". A missing parameter or a
    // value of another type gives an empty text, which then shows as a mismatch in the compared
    // list.
    static std::string Text(const engine::AnalyticsEvent& event, const std::string& parameter) {
        for (const auto& [name, value] : event.parameters)
            if (name == parameter) {
                if (const auto* text = std::get_if<std::string>(&value)) return *text;
                if (const auto* number = std::get_if<int64_t>(&value)) return std::to_string(*number);
            }
        return "";
    }

    testsupport::TempDirectory _dir{"fabula-autoplay-run"};
};

TEST_F(AutoplayRunTest, RightAnswersPlayThreeLevelsFromAFreshDataFolder) {
    const nlohmann::json settings = ShippedGameSettings();
    const std::vector<int> levels = settings.at("levels").get<std::vector<int>>();
    ASSERT_GE(levels.size(), 3u) << "the shipped catalogue must hold at least three levels";
    std::string output;
    ASSERT_EQ(Play("right", {"--autoplay", "right", "--levels", "3"}, output), 0) << output;
    EXPECT_NE(output.find("autoplay: 3 levels, 3 won, 0 lost, "), std::string::npos) << output;
    EXPECT_EQ(output.find("[E]"), std::string::npos) << output;

    const nlohmann::json store = Store("right");
    // The balance must be exactly three rewards: with a reward of 50 it would be 150, so a
    // starting gift or a reward paid twice fails.
    EXPECT_EQ(store.at("player_coins").at("value"), 3 * settings.at("coinsWinLevel").get<int>());
    // The index counts from 0, so after levels 0, 1 and 2 it stands at 3.
    EXPECT_EQ(store.at("last_level_index").at("value"), 3);
    // The keys are built from the numbers in the catalogue, not from positions: a catalogue
    // starting 7, 4, 9 would need level_complete_7, level_complete_4 and level_complete_9.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(store.at("level_complete_" + std::to_string(levels[i])).at("value"), 1) << levels[i];
    EXPECT_FALSE(store.contains("level_complete_" + std::to_string(levels[3])));

    std::vector<std::string> finishes;
    // Here level_number is the position in the order of play, counted from 1, unlike the catalogue
    // numbers in the keys above.
    for (const engine::AnalyticsEvent& event : Events("right"))
        if (event.name == "level_finish") finishes.push_back(Text(event, "level_number") + " " + Text(event, "result"));
    EXPECT_EQ(finishes, (std::vector<std::string>{"1 win", "2 win", "3 win"}));
}

TEST_F(AutoplayRunTest, WrongAnswersLoseEachLevelInItsFirstStage) {
    std::string output;
    ASSERT_EQ(Play("wrong", {"--autoplay", "wrong", "--levels", "2"}, output), 0) << output;
    // The wrong mode does not stay stuck on a level: each of the two is lost once and then won,
    // which is why both counts are 2.
    EXPECT_NE(output.find("autoplay: 2 levels, 2 won, 2 lost, "), std::string::npos) << output;
    std::vector<std::string> lost;
    // Each entry is level/stage, so "2/1" is a loss in the first stage of the second level. A loss
    // in a later stage would add an entry such as "1/2" and break the comparison.
    for (const engine::AnalyticsEvent& event : Events("wrong"))
        if (event.name == "stage_finish" && Text(event, "result") == "lose")
            lost.push_back(Text(event, "level_number") + "/" + Text(event, "stage_number"));
    EXPECT_EQ(lost, (std::vector<std::string>{"1/1", "2/1"}));
}

TEST_F(AutoplayRunTest, ARecordedRunReplaysToTheSameProgressAndEvents) {
    const std::string script = (_dir.Path() / "recorded.json").string();
    std::string output;
    // The wrong mode puts both lost and won levels into the recording.
    ASSERT_EQ(Play("recorded", {"--autoplay", "wrong", "--levels", "2", "--record", script}, output), 0) << output;
    // The replay gets neither --autoplay nor --levels, so the script alone has to bring the same
    // play about, in a data folder of its own.
    ASSERT_EQ(Play("replayed", {"--input-script", script}, output), 0) << output;
    EXPECT_EQ(output.find("[W]"), std::string::npos) << output;  // the same step, length and size

    const nlohmann::json recorded = Store("recorded");
    // The whole dumps are compared, so a key that one run stored and the other did not also fails.
    EXPECT_EQ(Store("replayed"), recorded);
    // Equal stores could both be without progress; this makes sure that two levels were really
    // passed.
    EXPECT_EQ(recorded.at("last_level_index").at("value"), 2);
    // Works on a copy and clears the session alone; whatever else the comparison of events covers
    // must be the same in both runs.
    auto withoutTimes = [](std::vector<engine::AnalyticsEvent> events) {
        for (engine::AnalyticsEvent& event : events) event.session.clear();  // each run has a session of its own
        return events;
    };
    const std::vector<engine::AnalyticsEvent> events = withoutTimes(Events("recorded"));
    EXPECT_EQ(withoutTimes(Events("replayed")), events);
    // Keeps the comparison above from passing on two empty or nearly empty lists.
    EXPECT_GE(events.size(), 10u);
}

TEST_F(AutoplayRunTest, OptionsItCannotUseAreRefused) {
    // Each reason is a part of the expected message. A seed is accepted after random alone and has
    // to be a whole number, so both "random:x" and "right:3" are refused; --levels has no meaning
    // without --autoplay, and a bot cannot share the run with an input script.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--autoplay", "sideways"}, "--autoplay needs right, wrong or random[:SEED], got 'sideways'"},
        {{"--autoplay", "random:x"}, "random:SEED with SEED a whole number"},
        {{"--autoplay", "right:3"}, "random:SEED"},
        {{"--autoplay", "right", "--levels", "0"}, "--levels needs a number of levels from 1"},
        {{"--levels", "3"}, "give --autoplay MODE too"},
        {{"--autoplay", "right", "--input-script", "x.json"}, "it cannot also follow --input-script"},
    };
    for (const auto& [args, reason] : cases) {
        std::string output;
        // The exit code is 2 for a refused option, so a run that starts anyway and ends with 0
        // fails here, and so does one that hangs until Play's time limit.
        EXPECT_EQ(Play("refused", args, output), 2) << args[0];
        EXPECT_NE(output.find(reason), std::string::npos) << output;
    }
}

}  // namespace
