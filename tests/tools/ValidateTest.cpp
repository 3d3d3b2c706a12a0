#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "tools/fabula-validate/ContentValidator.h"

namespace {

const std::filesystem::path DATA = std::filesystem::path(FABULA_SOURCE_DIR) / "tests/tools/data";

bool AnyErrorContains(const tools::ValidationReport& report, const std::string& text) {
    for (const auto& e : report.errors)
        if (e.find(text) != std::string::npos) return true;
    return false;
}

TEST(ValidateTest, GoodContentPasses) {
    auto report = tools::ContentValidator::Validate(DATA / "good");
    EXPECT_TRUE(report.Ok()) << (report.errors.empty() ? "" : report.errors.front());
    EXPECT_EQ(report.templates, 2);
    EXPECT_EQ(report.scenes, 1);
}

TEST(ValidateTest, BrokenTemplatesGetPreciseMessages) {
    auto report = tools::ContentValidator::Validate(DATA / "broken");
    const std::string dir = (DATA / "broken").string();
    struct Case {
        const char* expected;
    } cases[] = {
        {"UnknownComponent.json:1:68: Root/Panel: type: unknown component type 'NoSuchComponent'"},
        {"UnknownField.json:1:57: Root: engine::Transform.wobble: unknown field 'wobble' on engine::Transform"},
        {"WrongType.json:1:19: Root: active: expected true or false, got string \"yes\""},
        {"WrongType.json:1:51: Root: engine::Transform.scale: expected an array of 2 or 3 numbers, got string \"big\""},
        {"Malformed.json:5:5: malformed JSON"},
        {"MissingNested.json:1:35: Root/Ghost: template: unresolved reference: no template at resource path "
         "'Prefabs/DoesNotExist'"},
        {"UnknownKey.json:1:36: Root: unknown key 'chidlren'"},
    };
    for (const auto& c : cases) EXPECT_TRUE(AnyErrorContains(report, c.expected)) << "missing: " << c.expected;
    EXPECT_FALSE(report.Ok());
}

TEST(ValidateTest, CommandExitCodes) {
    std::string good = (DATA / "good").string(), broken = (DATA / "broken").string();
    const char* okArgs[] = {"fabula-validate", good.c_str()};
    const char* badArgs[] = {"fabula-validate", broken.c_str()};
    const char* usage[] = {"fabula-validate", "--help"};
    EXPECT_EQ(tools::RunValidateCommand(2, okArgs), 0);
    EXPECT_EQ(tools::RunValidateCommand(2, badArgs), 1);
    EXPECT_EQ(tools::RunValidateCommand(2, usage), 2);
}

TEST(ValidateTest, BrokenSkeletonsGetPreciseMessages) {
    auto report = tools::ContentValidator::Validate(DATA / "broken_skeletons");
    const char* expected[] = {
        "MissingBone.json:6:22: slots[1] 'hat': bone: no bone named 'neck'",
        "MissingBone.json:10:25: animations/nod/bones/tail: no bone named 'tail'",
        "MissingImage.json: skins/default/head/face: no image at ",
        "broken_skeletons/images/head.png",
    };
    for (const char* text : expected) EXPECT_TRUE(AnyErrorContains(report, text)) << "missing: " << text;
    // The image that is there is not reported, and each problem is reported once.
    EXPECT_FALSE(AnyErrorContains(report, "body.png"));
    EXPECT_EQ(report.errors.size(), 3u);
    EXPECT_EQ(report.other, 2);
    EXPECT_TRUE(report.notes.empty()) << report.notes.front();
}

TEST(ValidateTest, InputScriptsAreCheckedStepByStep) {
    auto report = tools::ContentValidator::Validate(DATA / "broken_input");
    EXPECT_TRUE(AnyErrorContains(
        report, "BadStep.json:1:28: step 0, \"action\": expected press, release, tap, move, drag or key"));
    auto shipped = tools::ContentValidator::Validate(std::filesystem::path(FABULA_SOURCE_DIR) / "content");
    bool noted = false;
    for (const auto& n : shipped.notes) noted = noted || n == "input/showcase_demo: input script";
    EXPECT_TRUE(noted);
}

TEST(ValidateTest, SkeletonNotesListAnimationsWithDurationsAndEvents) {
    auto report = tools::ContentValidator::Validate(std::filesystem::path(FABULA_SOURCE_DIR) / "content");
    const std::string expected =
        "skeletons/sample/sample: skeleton, 4 bone(s), 4 slot(s), 4 region(s); idle 1.6s [fx_blink@0.8s]; "
        "wave 1.2s [s_pop@0s, b_head_hello@0.5s]";
    EXPECT_NE(std::find(report.notes.begin(), report.notes.end(), expected), report.notes.end())
        << testing::PrintToString(report.notes);
}

TEST(ValidateTest, ShippedContentIsValid) {
    auto report = tools::ContentValidator::Validate(std::filesystem::path(FABULA_SOURCE_DIR) / "content");
    EXPECT_TRUE(report.Ok()) << (report.errors.empty() ? "" : report.errors.front());
}

}  // namespace
