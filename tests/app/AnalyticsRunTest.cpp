// A headless run of the shipped game, offline and with the built-in ad
// network, leaves the analytics event logs in its data folder, and the
// report tool reads them back into its tables; no account value reaches the
// log or the logs.
#include <gtest/gtest.h>

#include <algorithm>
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

// The directory macros join the adjacent literals at compile time, so they must expand to string
// literals. The paths then don't depend on the directory the test is started from.
const std::filesystem::path GAME = FABULA_BINARY_DIR "/app/fabula";
const std::filesystem::path REPORT = FABULA_BINARY_DIR "/tools/fabula-analytics";
const std::filesystem::path CONTENT = FABULA_SOURCE_DIR "/content";

// Keeps file order and repeats, so comparing the result with a list checks the count and order of
// events as well as their names.
std::vector<std::string> Names(const std::filesystem::path& file) {
    std::vector<std::string> names;
    for (const auto& event : engine::AnalyticsEventLog::ReadFile(file)) names.push_back(event.name);
    return names;
}

// The shipped account values and the probe address.
std::vector<std::string> Secrets() {
    std::vector<std::string> secrets;
    // Parsing a file that can't be opened, `at` on an absent key and `get` on a value that isn't a
    // string all throw. A renamed setting therefore fails the test instead of quietly dropping out
    // of the search.
    auto add = [&](const char* asset, std::initializer_list<const char*> keys) {
        std::ifstream in(CONTENT / "settings" / asset);
        const nlohmann::json json = nlohmann::json::parse(in);
        for (const char* key : keys) secrets.push_back(json.at(key).get<std::string>());
    };
    add("AdsSettings.json", {"sdkKey", "interstitialAdUnitId", "rewardedAdUnitId", "bannerAdUnitId"});
    add("AnalyticsSettings.json", {"attributionDevKey", "attributionAppId", "connectivityCheckUrl"});
    return secrets;
}

TEST(AnalyticsRunTest, AHeadlessRunLeavesTheEventLogsAndTheReportPrintsThem) {
    testsupport::TempDirectory dir;
    const auto data = dir.Path() / "data", log = dir.Path() / "game.log";
    // 300 frames of 0.0333 s make 9.99 s of game time however fast the machine is; the 60 s is the
    // limit for the child process itself. This must be an ASSERT, as everything below reads files
    // the run leaves behind.
    ASSERT_EQ(ChildProcess::Run(GAME,
                                {"--headless", "--offline", "--frames", "300", "--fixed-dt", "0.0333", "--content",
                                 CONTENT.string(), "--data", data.string(), "--log", log.string()},
                                dir.Path() / "output.txt", 60s),
              0)
        << ChildProcess::ReadText(dir.Path() / "output.txt");
    const std::string written = ChildProcess::ReadText(log);
    EXPECT_NE(written.find("WebRequest: offline; requests to hosts off this machine fail without connecting"),
              std::string::npos);
    // Shows that ad start-up was reached, so the search for account values at the end covers a log
    // written with the ads service at work.
    EXPECT_NE(written.find("[services::ads::AdsService] ADS -> SDK initialised"), std::string::npos);

    const auto folder = data / AnalyticsSdks::FOLDER;
    // The whole list is compared, so an extra or repeated event fails here just as a missing one
    // does.
    EXPECT_EQ(Names(folder / AnalyticsSdks::CONVERSION_EVENTS_FILE), std::vector<std::string>{"login"});
    EXPECT_EQ(Names(folder / AnalyticsSdks::ATTRIBUTION_FILE), std::vector<std::string>{"$start"});
    const auto events = engine::AnalyticsEventLog::ReadFile(folder / AnalyticsSdks::EVENT_REPORTING_FILE);
    std::vector<std::string> game;  // the game's own events, the SDK's "$" records left out
    for (const auto& event : events)
        if (!event.name.starts_with("$")) game.push_back(event.name);
    // Ten seconds into the first level, a new player has been shown the tutorial's hand over the cards.
    EXPECT_EQ(game, (std::vector<std::string>{"level_start", "stage_start", "tutorial"}));
    // `events` still holds the "$" records, so the event is looked up by name, not by position.
    // The ASSERT must come before the iterator is dereferenced.
    const auto tutorial = std::find_if(events.begin(), events.end(), [](auto& e) { return e.name == "tutorial"; });
    ASSERT_NE(tutorial, events.end());
    EXPECT_EQ(tutorial->parameters, (engine::AnalyticsParameters{{"step", "01_first_answer"}}));
    const auto levelStart = std::find_if(events.begin(), events.end(), [](auto& e) { return e.name == "level_start"; });
    ASSERT_NE(levelStart, events.end());
    EXPECT_EQ(levelStart->parameters, (engine::AnalyticsParameters{{"level_diff", "normal"},
                                                                   {"level_name", "Level0001"},
                                                                   {"level_number", int64_t{1}},
                                                                   {"start_type", "new_game"},
                                                                   {"level_count", int64_t{1}}}));

    // The tool gets only the data folder, so its tables can come from nothing but what the first
    // run wrote there.
    const auto reportOutput = dir.Path() / "report.txt";
    ASSERT_EQ(ChildProcess::Run(REPORT, {"--data", data.string()}, reportOutput, 60s), 0);
    const std::string report = ChildProcess::ReadText(reportOutput);
    // The 3 events are level_start, stage_start and tutorial; "$" records and the login in the
    // conversion file don't add to the count. With one start and no win or loss there is nothing
    // to divide or time, hence the "-" in both columns.
    for (const char* expected : {
             "3 events from 1 session",
             "Levels\nlevel      number  starts  wins  losses  win rate  median time\n"
             "Level0001       1       1     0       0         -            -\n",
             "Stages\nlevel  stage  answers  first-try win rate\n",
             "Ad placements\nplacement  ad type  available  not available  started  watched  clicked\n",
         })
        EXPECT_NE(report.find(expected), std::string::npos) << expected << "\n---\n" << report;

    for (const std::string& secret : Secrets()) {
        // What is compared is a position, and the message names no value, so a failure doesn't
        // print the secret into the test output.
        EXPECT_EQ(written.find(secret), std::string::npos) << "the log holds an account value";
        // Searches the raw text, not the parsed events, so parameters and "$" records are covered
        // too.
        for (const char* file : {AnalyticsSdks::EVENT_REPORTING_FILE, AnalyticsSdks::CONVERSION_EVENTS_FILE,
                                 AnalyticsSdks::ATTRIBUTION_FILE})
            EXPECT_EQ(ChildProcess::ReadText(folder / file).find(secret), std::string::npos) << file;
    }
}

}  // namespace
