/*
 * Checks how SceneManager::ReadBuildList turns scenes.json into a list of scenes and which error
 * it logs. Each case gets its own temporary content folder, which Resources is pointed at before
 * the list is read while a log capture is active.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/SceneManager.h"
#include "tests/support/TempDirectory.h"

namespace engine {
namespace {

struct BuildListCase {
    const char* text;  // null: no scenes.json at all
    // A malformed entry leaves an empty string, so later scenes keep their index. An entry whose
    // file does not exist keeps its path and is only reported.
    std::vector<std::string> scenes;
    // Positions are line:column from 1: in the scenes/Gone case the second entry's opening quote
    // is the 28th character.
    const char* error;  // the logged error, empty when none
};

TEST(BuildList, IsReadWithEveryProblemNamedAndTheGoodScenesKept) {
    const BuildListCase cases[] = {
        {R"({"scenes": ["scenes/Main", "scenes/Other"]})", {"scenes/Main", "scenes/Other"}, ""},
        {nullptr, {}, "no scene build list (scenes.json) in the content folder"},
        {R"({"scenes": ["scenes/Main",]})", {}, "scenes.json:1:27: malformed JSON"},
        {R"(["scenes/Main"])", {}, "scenes.json:1:1: the build list must be {\"scenes\": [\"scenes/Name\", ...]}"},
        {R"({"scenes": []})", {}, "scenes.json:1:2: the build list must be"},
        {R"({"scenes": "scenes/Main"})", {}, "scenes.json:1:2: the build list must be"},
        {R"({"scenes": ["scenes/Main", "scenes/Gone"]})",
         {"scenes/Main", "scenes/Gone"},
         "scenes.json:1:28: scenes[1]: no scene file 'scenes/Gone.json' in the content folder"},
        {R"({"scenes": [5, "scenes/Main"]})",
         {"", "scenes/Main"},
         "scenes.json:1:13: scenes[0]: expected a resource path inside the content folder, got number 5"},
        {R"({"scenes": ["../outside", "scenes/Main"]})",
         {"", "scenes/Main"},
         "scenes[0]: expected a resource path inside the content folder, got string \"../outside\""},
    };
    for (const BuildListCase& c : cases) {
        testsupport::TempDirectory content;
        std::filesystem::create_directories(content.Path() / "scenes");
        // Only these two scene files exist, which is what makes scenes/Gone an error.
        for (const char* scene : {"Main", "Other"})
            std::ofstream(content.Path() / "scenes" / (std::string(scene) + ".json")) << "{}";
        if (c.text) std::ofstream(content.Path() / "scenes.json") << c.text;
        Resources::SetRoot(content.Path());
        ScopedLogCapture log;
        EXPECT_EQ(SceneManager::ReadBuildList(), c.scenes) << c.text;
        auto errors = log->Messages(LogLevel::Error);
        if (*c.error == '\0') {
            EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
        } else {
            ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
            // A substring match, so a case may give just the telling part of the message.
            EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
        }
    }
    // The root is shared by the whole process, so it is set back for the tests that follow.
    Resources::SetRoot("content");
}

}  // namespace
}  // namespace engine
