// fabula-showcase run as a person runs it: it takes the game's options the
// way the game does, and a run that cannot show its scene fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/prefs/PrefsStore.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDirectory.h"

namespace {

using testsupport::ChildProcess;
using namespace std::chrono_literals;

// FABULA_BINARY_DIR and FABULA_SOURCE_DIR must expand to string literals, because the paths are
// joined at compile time. The content is the source tree's own, so editing it changes what these
// tests run on.
const std::filesystem::path SHOWCASE = FABULA_BINARY_DIR "/tools/fabula-showcase";
const std::string CONTENT = FABULA_SOURCE_DIR "/content";

// A failing run with the exit code and output text it must give. Code 1 stands for a scene that
// could not be shown, code 2 for a --scene value that is refused.
struct FailureCase {
    const char* name;
    std::vector<std::string> options;  // "EMPTY" stands for an empty folder of the test's own
    int exitCode;
    const char* reason;
};

TEST(ShowcaseRunTest, ARunThatCannotShowItsSceneFails) {
    const FailureCase cases[] = {
        {"no content folder", {"--content", "no-such-folder"}, 1, "The content folder 'no-such-folder' does not exist"},
        {"content without the scene", {"--content", "EMPTY"}, 1, "Scene 0 ('scenes/Showcase') could not be loaded"},
        {"scene beyond the build list",
         {"--content", CONTENT, "--scene", "3"},
         2,
         "fabula-showcase: --scene 3 is not in the build list (it holds scenes 0 to 2)"},
    };
    for (const auto& c : cases) {
        testsupport::TempDirectory dir;
        std::vector<std::string> options = {"--headless", "--data", (dir.Path() / "data").string()};
        // The temporary folder's path is known only now, so the table holds a word that is swapped
        // here. Only an option equal to the whole word is replaced.
        for (const std::string& o : c.options) options.push_back(o == "EMPTY" ? dir.Path().string() : o);
        const auto output = dir.Path() / "output.txt";
        EXPECT_EQ(ChildProcess::Run(SHOWCASE, options, output, 60s), c.exitCode) << c.name;
        EXPECT_NE(ChildProcess::ReadText(output).find(c.reason), std::string::npos) << c.name << "\n"
                                                                                    << ChildProcess::ReadText(output);
    }
}

TEST(ShowcaseRunTest, TheLogFileAndTheDataFolderAreHonoured) {
    testsupport::TempDirectory dir;
    const auto data = dir.Path() / "data", log = dir.Path() / "showcase.log", shot = dir.Path() / "shot.png";
    const auto output = dir.Path() / "output.txt";
    EXPECT_EQ(ChildProcess::Run(SHOWCASE,
                                {"--offscreen", "--content", CONTENT, "--data", data.string(), "--log", log.string(),
                                 "--screenshot-at", "2:" + shot.string()},
                                output, 60s),
              0)
        << ChildProcess::ReadText(output);
    // The text is looked for in the log file, not in the captured output, so it proves two options
    // at once: --log, and --screenshot-at, whose value is a frame number, a colon and a path.
    EXPECT_NE(ChildProcess::ReadText(log).find("Renderer: saved frame 2 to " + shot.string()), std::string::npos)
        << ChildProcess::ReadText(log);
    EXPECT_TRUE(std::filesystem::exists(data / engine::PrefsStore::FILE_NAME));
}

struct StatsCase {
    const char* mode;  // "" for a window
    bool draws;
};

TEST(ShowcaseRunTest, EveryModeWritesItsRunFiguresAtExit) {
    const StatsCase cases[] = {{"", true}, {"--offscreen", true}, {"--headless", false}};
    for (const auto& c : cases) {
        testsupport::TempDirectory dir;
        const auto stats = dir.Path() / "stats.json", output = dir.Path() / "output.txt";
        std::vector<std::string> options = {"--content",  CONTENT,     "--data",  (dir.Path() / "data").string(),
                                            "--frames",   "4",         "--stats", stats.string(),
                                            "--uncapped", "--log-time"};
        // *c.mode reads the first character, which is the terminating zero for the window case, so
        // that run gets no mode option instead of an empty argument.
        if (*c.mode) options.push_back(c.mode);
        const std::string name = *c.mode ? c.mode : "window";
        // The checks below need the stats file, so a failed run ends the whole test and the later
        // modes are not tried.
        ASSERT_EQ(ChildProcess::Run(SHOWCASE, options, output, 60s), 0) << name << "\n"
                                                                        << ChildProcess::ReadText(output);
        // The last argument turns exceptions off: text that is not JSON gives a discarded value,
        // which is_object() rejects, and the failure message can still show the file.
        const auto summary = nlohmann::json::parse(ChildProcess::ReadText(stats), nullptr, false);
        ASSERT_TRUE(summary.is_object()) << name << ": " << ChildProcess::ReadText(stats);
        EXPECT_EQ(summary["program"], "fabula-showcase") << name;
        // Drops the leading dashes: in "--offscreen" the first other character is at index 2,
        // giving "offscreen"; "window" starts at index 0 and stays whole.
        EXPECT_EQ(summary["mode"], name.substr(name.find_first_not_of('-'))) << name;
        EXPECT_EQ(summary["frames"], 4) << name;
        EXPECT_GT(summary["launch_to_first_frame_ms"].get<double>(), 0) << name;
        EXPECT_GT(summary["quads_per_frame"]["p50"].get<int>(), 0) << name;
        // Compares two bools, so it checks both ways: window and offscreen runs must draw, and a
        // headless run must make no draw calls although it still has quads.
        EXPECT_EQ(summary["draw_calls_per_frame"]["p50"].get<int>() > 0, c.draws) << name;
        EXPECT_EQ(summary["texture_uploads"].get<int>() > 0, c.draws) << name;
        EXPECT_TRUE(summary["heap_allocations_per_frame"].is_null()) << name << ": not built to count them";
        EXPECT_GT(summary["frame_ms"]["total"]["max"].get<double>(), 0) << name;
        // Every line of the log carries the milliseconds since launch.
        const std::string log = ChildProcess::ReadText(output);
        // --log-time puts the time between level and message, with exactly one decimal: "[I] [12.3
        // ms] Preferences stored in " matches, the same line without the time does not.
        EXPECT_TRUE(std::regex_search(log, std::regex(R"(\[I\] \[[0-9]+\.[0-9] ms\] Preferences stored in )")))
            << name << "\n"
            << log;
        EXPECT_NE(log.find("Run figures written to " + stats.string()), std::string::npos) << name;
    }
}

TEST(ShowcaseRunTest, AStatsFileThatCannotBeWrittenIsRefusedBeforeTheRun) {
    testsupport::TempDirectory dir;
    const auto output = dir.Path() / "output.txt";
    // The parent folder is never created, so the file cannot be opened for writing, whatever
    // rights the user running the test has.
    const std::string stats = (dir.Path() / "no-such-folder" / "stats.json").string();
    EXPECT_EQ(
        ChildProcess::Run(
            SHOWCASE, {"--headless", "--content", CONTENT, "--data", (dir.Path() / "data").string(), "--stats", stats},
            output, 60s),
        2);
    EXPECT_NE(ChildProcess::ReadText(output).find("fabula-showcase: cannot write the stats file " + stats),
              std::string::npos)
        << ChildProcess::ReadText(output);
}

}  // namespace
