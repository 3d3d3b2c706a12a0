#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "tools/fabula-validate/ContentValidator.h"

namespace {

const std::filesystem::path DATA = std::filesystem::path(FABULA_SOURCE_DIR) / "tests/tools/data";

// The problem whose cause holds `text`, or null.
const tools::ValidationProblem* FindError(const tools::ValidationReport& report, const std::string& text) {
    for (const auto& e : report.errors)
        if (e.cause.find(text) != std::string::npos) return &e;
    return nullptr;
}

bool AnyErrorContains(const tools::ValidationReport& report, const std::string& text) {
    return FindError(report, text) != nullptr;
}

bool AnyWarningContains(const tools::ValidationReport& report, const std::string& text) {
    return std::any_of(report.warnings.begin(), report.warnings.end(),
                       [&](const std::string& w) { return w.find(text) != std::string::npos; });
}

std::string Causes(const tools::ValidationReport& report) {
    std::string out;
    for (const auto& e : report.errors) out += e.cause + "\n";
    return out;
}

TEST(ValidateTest, GoodContentPasses) {
    auto report = tools::ContentValidator::Validate(DATA / "good");
    EXPECT_TRUE(report.Ok()) << Causes(report);
    EXPECT_TRUE(report.warnings.empty()) << report.warnings.front();
    EXPECT_EQ(report.templates, 2);
    EXPECT_EQ(report.scenes, 1);
    EXPECT_EQ(report.textTables, 2);
}

TEST(ValidateTest, BrokenTemplatesGetPreciseMessages) {
    auto report = tools::ContentValidator::Validate(DATA / "broken");
    const char* expected[] = {
        "UnknownComponent.json:1:68: Root/Panel: type: unknown component type 'NoSuchComponent'",
        "UnknownField.json:1:57: Root: engine::Transform.wobble: unknown field 'wobble' on engine::Transform",
        "WrongType.json:1:19: Root: active: expected true or false, got string \"yes\"",
        "WrongType.json:1:51: Root: engine::Transform.scale: expected an array of 2 or 3 numbers, got string \"big\"",
        "Malformed.json:5:5: malformed JSON",
        "UnknownKey.json:1:36: Root: unknown key 'chidlren'",
    };
    for (const char* text : expected) EXPECT_TRUE(AnyErrorContains(report, text)) << "missing: " << text;
    // A template that does not exist is the cause, and the reference its place.
    const auto* missing = FindError(report, "Prefabs/DoesNotExist: no such file in the content folder");
    ASSERT_NE(missing, nullptr) << Causes(report);
    EXPECT_EQ(missing->places,
              std::vector<std::string>{(DATA / "broken/MissingNested.json").string() + ":1:35: Root/Ghost: template"});
    EXPECT_FALSE(report.Ok());
}

// One broken image, one missing image and one bad slot, each used in several
// places: three errors, each listing its places once.
TEST(ValidateTest, EachRootCauseIsReportedOnceWithThePlacesThatUseIt) {
    auto report = tools::ContentValidator::Validate(DATA / "shared_causes");
    const std::string dir = (DATA / "shared_causes").string();
    ASSERT_EQ(report.errors.size(), 3u) << Causes(report);

    const auto* broken = FindError(report, "images/broken.png': not a PNG or JPEG image");
    ASSERT_NE(broken, nullptr) << Causes(report);
    // A nested template's place is where it was built: once for both buttons of the scene, once alone.
    EXPECT_EQ(broken->places,
              (std::vector<std::string>{dir + "/Main.json:4:126: Canvas/Back: engine::ui::Image.sprite",
                                        dir + "/Main.json:5:127: Canvas/Front: engine::ui::Image.sprite",
                                        dir + "/prefabs/Button.json:2:50: Canvas/Button: engine::ui::Image.sprite",
                                        dir + "/prefabs/Button.json:2:50: Button: engine::ui::Image.sprite"}));

    const auto* gone = FindError(report, "images/gone: no such file in the content folder");
    ASSERT_NE(gone, nullptr) << Causes(report);
    EXPECT_EQ(gone->places.size(), 3u) << testing::PrintToString(gone->places);

    const auto* slot = FindError(report, "hero.json:4:31: slots[0] 'hat': bone: no bone named 'neck'");
    ASSERT_NE(slot, nullptr) << Causes(report);
    EXPECT_EQ(slot->places,
              (std::vector<std::string>{dir + "/prefabs/Hero.json:1:84: Hero: engine::skeleton::SkeletonAnimation."
                                              "skeletonData"}));
    for (const auto& e : report.errors) EXPECT_EQ(e.cause.find("unresolved reference"), std::string::npos) << e.cause;
}

TEST(ValidateTest, ThePrintedReportListsEachCauseThenItsPlaces) {
    std::string dir = (DATA / "shared_causes").string();
    const char* args[] = {"fabula-validate", dir.c_str()};
    testing::internal::CaptureStdout();
    EXPECT_EQ(tools::RunValidateCommand(2, args), 1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("3 error(s)"), std::string::npos) << out;
    EXPECT_NE(out.find("error " + dir +
                       "/skeletons/hero/hero.json:4:31: slots[0] 'hat': bone: no bone named 'neck'\n"
                       "      used at 1 place(s):\n"
                       "        " +
                       dir +
                       "/prefabs/Hero.json:1:84: Hero: engine::skeleton::SkeletonAnimation."
                       "skeletonData\n"),
              std::string::npos)
        << out;
}

// What the game would refuse or log at start, the validator reports too.
TEST(ValidateTest, ChecksWhatTheGameLoadsFromTheBuildListAndTheTextTables) {
    auto report = tools::ContentValidator::Validate(DATA / "game_parity");
    const char* errors[] = {
        "scenes.json:1:46: scenes[2]: no scene file 'scenes/Gone.json' in the content folder",
        "scenes/Listed.json:1:1: expected an object node, got array",
        "text_EN.json:3:3: element 1 has no string \"id\"; skipped",
        "text_RU.json:1:1: a text table is a JSON array of {\"id\", \"text\"} objects; no texts loaded",
    };
    for (const char* text : errors)
        EXPECT_TRUE(AnyErrorContains(report, text)) << "missing: " << text << "\n" << Causes(report);
    EXPECT_EQ(report.errors.size(), 4u) << Causes(report);
    const char* warnings[] = {
        "text_EN.json:5:3: element 3 repeats the id \"sorry\" of element 0; the later text is used",
        "text_EN.json:4:3: element 2 (id \"button_ok\") has no \"text\"; it shows a space",
    };
    for (const char* text : warnings)
        EXPECT_TRUE(AnyWarningContains(report, text)) << "missing: " << text << "\n"
                                                      << testing::PrintToString(report.warnings);
    EXPECT_EQ(report.scenes, 2);
    EXPECT_EQ(report.textTables, 2);
}

TEST(ValidateTest, CommandExitCodes) {
    std::string good = (DATA / "good").string(), broken = (DATA / "broken").string();
    const char* okArgs[] = {"fabula-validate", good.c_str()};
    const char* badArgs[] = {"fabula-validate", broken.c_str()};
    const char* usage[] = {"fabula-validate", "--help"};
    testing::internal::CaptureStdout();
    EXPECT_EQ(tools::RunValidateCommand(2, okArgs), 0);
    EXPECT_EQ(tools::RunValidateCommand(2, badArgs), 1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(tools::RunValidateCommand(2, usage), 2);
}

TEST(ValidateTest, BrokenSkeletonsGetPreciseMessages) {
    auto report = tools::ContentValidator::Validate(DATA / "broken_skeletons");
    const std::string dir = (DATA / "broken_skeletons").string();
    EXPECT_TRUE(AnyErrorContains(report, "MissingBone.json:6:22: slots[1] 'hat': bone: no bone named 'neck'"));
    EXPECT_TRUE(AnyErrorContains(report, "MissingBone.json:10:25: animations/nod/bones/tail: no bone named 'tail'"));
    const auto* image = FindError(report, dir + "/images/head.png: no such image file");
    ASSERT_NE(image, nullptr) << Causes(report);
    EXPECT_EQ(image->places, std::vector<std::string>{dir + "/MissingImage.json: skins/default/head/face"});
    // The image that is there is not reported, and each problem is reported once.
    EXPECT_FALSE(AnyErrorContains(report, "body.png"));
    EXPECT_FALSE(AnyWarningContains(report, "head.png")) << "the missing image is an error, not also a warning";
    EXPECT_EQ(report.errors.size(), 3u) << Causes(report);
    EXPECT_EQ(report.other, 2);
    bool skeletonNoted = std::any_of(report.notes.begin(), report.notes.end(),
                                     [](const std::string& n) { return n.find("skeleton") != std::string::npos; });
    EXPECT_FALSE(skeletonNoted) << "a skeleton with errors gets no ok line";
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
    EXPECT_TRUE(report.Ok()) << Causes(report);
    EXPECT_TRUE(report.warnings.empty()) << testing::PrintToString(report.warnings);
}

}  // namespace
