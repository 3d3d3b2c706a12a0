/*
 * Checks which generated files are reported as missing for a tree of asset sources. A fixture
 * builds a tiny source tree and a matching output tree in a temp folder; the tests then take away
 * one output at a time, or damage a source list, and compare the returned messages. The last test
 * applies the same check to the repository's own folders, so it fails when a source is there
 * without its output.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/TempDirectory.h"
#include "tools/fabula-validate/AssetOutputs.h"

namespace {

namespace fs = std::filesystem;

// Creates the folders on the way and replaces an existing file. Outputs get the default "x", even
// those named .json or .png, so the check can pass only if it is content with their being there.
void Write(const fs::path& file, const std::string& text = "x") {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A small source tree with one source of each kind, and every output made.
class AssetOutputsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Write(src / "images/ui/panel.svg");
        Write(src / "images/ui/panel.sprite.json", "{}");
        Write(src / "skeletons/kid/head.svg");
        Write(src / "characters/characters.json", R"({"kid": {}})");
        // "about" holds a string, not a group of sounds, and must yield no expected output; "ui"
        // with "tap" yields audio/ui/tap.ogg.
        Write(src / "audio/sounds.json", R"({"about": "a note", "ui": {"tap": {}}})");
        Write(src / "music/menu.mid");
        Write(src / "levels/Level0002.json", "{}");
        for (const char* output : OUTPUTS) Write(out / output);
    }
    // The single level file accounts for the last three entries, and a sprite description is
    // expected under the same name in both trees.
    static constexpr const char* OUTPUTS[] = {
        "images/ui/panel.png",
        "images/ui/panel.sprite.json",
        "skeletons/kid/images/head.png",
        "skeletons/kid/kid.json",
        "audio/ui/tap.ogg",
        "music/menu.ogg",
        "Levels/Level0002.json",
        "skeletons/Level0002/Level0002.json",
        "images/thumbnails/Level0002.png",
    };
    // Must stay declared before `src` and `out`, which are initialised from its path.
    testsupport::TempDirectory root;
    fs::path src = root.Path() / "content-src";
    fs::path out = root.Path() / "content";
};

TEST_F(AssetOutputsTest, NothingMissingWhenEveryOutputIsThere) {
    EXPECT_EQ(tools::AssetOutputs::Missing(src, out), std::vector<std::string>{});
}

TEST_F(AssetOutputsTest, EachMissingOutputNamesItsSource) {
    const struct {
        const char* output;
        const char* source;
    } cases[] = {
        {"images/ui/panel.png", "images/ui/panel.svg"},
        {"images/ui/panel.sprite.json", "images/ui/panel.sprite.json"},
        {"skeletons/kid/images/head.png", "skeletons/kid/head.svg"},
        {"skeletons/kid/kid.json", "characters/characters.json"},
        {"audio/ui/tap.ogg", "audio/sounds.json"},
        {"music/menu.ogg", "music/menu.mid"},
        {"Levels/Level0002.json", "levels/Level0002.json"},
        {"skeletons/Level0002/Level0002.json", "levels/Level0002.json"},
        {"images/thumbnails/Level0002.png", "levels/Level0002.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        // The output is moved outside both trees and put back at the end of the round, so exactly
        // one is missing each time and one message is expected.
        fs::rename(out / c.output, root.Path() / "aside");
        auto missing = tools::AssetOutputs::Missing(src, out);
        ASSERT_EQ(missing.size(), 1u);
        EXPECT_EQ(missing[0], (out / c.output).generic_string() + ": missing; made from " +
                                  (src / c.source).generic_string() + " by scripts/assets");
        fs::rename(root.Path() / "aside", out / c.output);
    }
}

TEST_F(AssetOutputsTest, UnreadableSourceListIsReported) {
    // The JSON breaks off on its first line, and the message must give the file with that line
    // number. No output was removed, so the parse error is the sole entry.
    Write(src / "audio/sounds.json", "{\"ui\": ");
    auto missing = tools::AssetOutputs::Missing(src, out);
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_NE(missing[0].find("sounds.json:1:"), std::string::npos) << missing[0];
}

TEST(AssetOutputsRepositoryTest, EveryCommittedSourceHasItsOutput) {
    const fs::path repo = FABULA_SOURCE_DIR;
    // The trailing slash matters: "content/" must still lead to the sibling folder "content-src".
    EXPECT_EQ(tools::AssetOutputs::SourceDirFor(repo / "content/"), repo / "content-src");
    EXPECT_EQ(tools::AssetOutputs::Missing(repo / "content-src", repo / "content"), std::vector<std::string>{})
        << "run scripts/assets and commit what it wrote";
}

}  // namespace
