// fabula-showcase run as a person runs it: it takes the game's options the
// way the game does, and a run that cannot show its scene fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/prefs/PrefsStore.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDirectory.h"

namespace {

using testsupport::ChildProcess;
using namespace std::chrono_literals;

const std::filesystem::path SHOWCASE = FABULA_BINARY_DIR "/tools/fabula-showcase";
const std::string CONTENT = FABULA_SOURCE_DIR "/content";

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
    EXPECT_NE(ChildProcess::ReadText(log).find("Renderer: saved frame 2 to " + shot.string()), std::string::npos)
        << ChildProcess::ReadText(log);
    EXPECT_TRUE(std::filesystem::exists(data / engine::PrefsStore::FILE_NAME));
}

}  // namespace
