/*
 * Checks which asset paths the resource loader takes, first by their spelling and then by where
 * they lead on disk. The first test passes strings to Resources::IsContentPath and touches no
 * files. The second builds a content folder beside an outside one, joins them with links, and
 * loads text assets under each case's root. A refused load has to return null, log the exact
 * reason and give the same sentence from DescribeFailure.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/Log.h"
#include "engine/resources/Resources.h"
#include "tests/support/ScopedContentRoot.h"
#include "tests/support/TempDirectory.h"

namespace engine {
namespace {

TEST(ContentPath, OnlyPathsThatStayInsideTheContentFolderAreAccepted) {
    struct Case {
        std::string path;
        bool accepted;
    };
    // Two dots matter as a whole path part: "a/..b/c.." passes because they belong to longer
    // names, while "images/../../outside" goes down one level and up two. The length 13 keeps the
    // zero byte and what follows it in the string; built from the bare literal, it would end at
    // "images/pa" and test another path.
    const Case cases[] = {
        {"images/panel", true},
        {"skeletons/kid/images/arm", true},
        {"a/..b/c..", true},
        {"./images/panel", true},
        {"", false},
        {"/etc/passwd", false},
        {"../outside", false},
        {"images/../../outside", false},
        {"images\\..\\outside", false},
        {"images/pa\nnel", false},
        {std::string("images/pa\0nel", 13), false},
        {"images/\xE2\x80\xAEpng.exe", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Resources::IsContentPath(c.path), c.accepted) << c.path;
}

// The rule holds for where a path leads: a link may not carry in a file from elsewhere on the machine.
TEST(ContentPath, AFileWhoseRealLocationIsOutsideTheContentFolderIsRefusedNamingIt) {
    namespace fs = std::filesystem;
    testsupport::TempDirectory dir;
    const fs::path content = dir.Path() / "content", outside = dir.Path() / "outside";
    fs::create_directories(content / "localization");
    fs::create_directories(content / "shared");
    fs::create_directories(outside / "texts");
    // All the files hold this one valid table, so a refusal can come from a file's location but
    // not from its contents.
    const std::string table = R"([{"id": "hello", "text": "Hello"}])";
    std::ofstream(outside / "private.json") << table;
    std::ofstream(outside / "texts/notes.json") << table;
    std::ofstream(content / "shared/texts.json") << table;
    fs::create_symlink(outside / "private.json", content / "localization/text_EN.json");
    fs::create_symlink(content / "shared/texts.json", content / "localization/text_RU.json");
    fs::create_symlink(outside / "texts", content / "texts");
    // A hard link is a directory entry of its own, with no target to resolve, so its real location
    // stays under the content folder.
    fs::create_hard_link(outside / "private.json", content / "shared/linked.json");
    // Through this root a file's real location starts with the link's target, so it can match only
    // a root that has been resolved as well.
    fs::create_directory_symlink(content, dir.Path() / "linked-content");
    struct Case {
        const char* name;
        fs::path root;
        const char* path;
        const char* refusedFile;  // null: it loads
    } cases[] = {
        {"a text table linking out", content, "localization/text_EN", "localization/text_EN.json"},
        {"a file in a folder linking out", content, "texts/notes", "texts/notes.json"},
        {"a link to a file inside", content, "localization/text_RU", nullptr},
        {"a hard link, whose file is inside", content, "shared/linked", nullptr},
        {"a content folder that is itself a link", dir.Path() / "linked-content", "shared/texts", nullptr},
        {"a link out, through a content folder that is a link", dir.Path() / "linked-content", "localization/text_EN",
         "localization/text_EN.json"},
    };
    for (const Case& c : cases) {
        testsupport::ScopedContentRoot root(c.root);
        ScopedLogCapture log;
        auto asset = Resources::Load<TextAsset>(c.path);
        if (!c.refusedFile) {
            ASSERT_NE(asset, nullptr) << c.name;
            EXPECT_EQ(asset->text, table) << c.name;
            EXPECT_EQ(log->Count(LogLevel::Error), 0u) << c.name;
            continue;
        }
        EXPECT_EQ(asset, nullptr) << c.name;
        // The message starts with the path as it was asked for, links included, and then gives the
        // resolved one: linked-content/localization/text_EN.json is reported as really being
        // outside/private.json.
        const std::string message = (c.root / c.refusedFile).string() + ": its real location '" +
                                    fs::canonical(c.root / c.refusedFile).string() +
                                    "' is outside the content folder; not read";
        EXPECT_TRUE(log->Contains(LogLevel::Error, message)) << c.name << "\n"
                                                             << ::testing::PrintToString(log->Messages());
        // Every place that refers to it learns why.
        EXPECT_EQ(Resources::DescribeFailure(TypeId::Of<TextAsset>(), "engine::TextAsset", c.path), message) << c.name;
    }
}

}  // namespace
}  // namespace engine
