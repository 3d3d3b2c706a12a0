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
        {"UnknownComponent.json: Root/Panel: type: unknown component type 'NoSuchComponent'"},
        {"UnknownField.json: Root: engine::Transform.wobble: unknown field 'wobble' on engine::Transform"},
        {"WrongType.json: Root: active: expected true or false, got string \"yes\""},
        {"WrongType.json: Root: engine::Transform.scale: expected an array of 2 or 3 numbers, got string \"big\""},
        {"Malformed.json:5:5: malformed JSON"},
        {"MissingNested.json: Root/Ghost: template: unresolved reference: no template at resource path "
         "'Prefabs/DoesNotExist'"},
        {"UnknownKey.json: Root: unknown key 'chidlren'"},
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
        "MissingBone.json: slots[1] 'hat': bone: no bone named 'neck'",
        "MissingBone.json: animations/nod/bones/tail: no bone named 'tail'",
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
    EXPECT_TRUE(
        AnyErrorContains(report, "BadStep.json: step 0, \"action\": expected press, release, tap, move, drag or key"));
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

TEST(ValidateTest, ViewTemplatesAreCheckedAgainstTheViewsTheCodeShows) {
    auto report = tools::ContentValidator::Validate(DATA / "broken_views");
    const char* expected[] = {
        "Mismatched.json: data.names has 1 entries and data.prefabs 2: they must be the same length",
        "Mismatched.json: data.prefabs[0] (" FABULA_SOURCE_DIR
        "/tests/tools/data/broken_views/views/NoController.json): the template of the view WinDialog has no view "
        "controller (ui::BaseViewController) at its root",
        "Mismatched.json: data.names: the view Alert is shown by ui::DialogsService but not listed",
        "Mismatched.json: data.shroudPrefab (" FABULA_SOURCE_DIR
        "/tests/tools/data/broken_views/views/NoController.json): no ui::Shroud at the template's root",
        "Mismatched.json: data.uiLockerPrefab: no template",
        "FlatCurve.json: data.prefabs[0] (" FABULA_SOURCE_DIR
        "/tests/tools/data/broken_views/views/FlatCurve.json): inCurve never reaches 1, so the view Alert would never "
        "finish opening",
    };
    for (const char* text : expected) EXPECT_TRUE(AnyErrorContains(report, text)) << "missing: " << text;
    // Neither asset lists the five views the game controller shows (Mismatched lists the win dialog).
    EXPECT_TRUE(AnyErrorContains(
        report, "Mismatched.json: data.names: the view GameScreen is shown by game::GameController but not listed"));
    size_t controllerViews = 0;
    for (const auto& e : report.errors)
        controllerViews += e.find("is shown by game::GameController but not listed") != std::string::npos;
    EXPECT_EQ(controllerViews, 4u + 5u);
    // Nor the level list and the settings, which the game screen and the main menu show.
    size_t screenViews = 0;
    for (const auto& e : report.errors)
        screenViews += e.find("is shown by screens::GameScreen but not listed") != std::string::npos ||
                       e.find("is shown by screens::GameMainMenuDialog but not listed") != std::string::npos;
    EXPECT_EQ(screenViews, 2u * 2u * 2u);
    EXPECT_EQ(report.errors.size(), std::size(expected) + controllerViews + screenViews);
}

TEST(ValidateTest, GameContentNeedsViewTemplates) {
    auto missing = tools::ContentValidator::Validate(DATA / "missing_views");
    EXPECT_TRUE(AnyErrorContains(missing, "no settings asset of type core::UiSystemSettingsAsset"));

    auto shipped = tools::ContentValidator::Validate(std::filesystem::path(FABULA_SOURCE_DIR) / "content");
    EXPECT_TRUE(shipped.Ok()) << (shipped.errors.empty() ? "" : shipped.errors.front());
    EXPECT_TRUE(std::count(shipped.notes.begin(), shipped.notes.end(),
                           "settings/UiSystemSettings: view templates, 8 view(s) listed, every shown view among them"));
}

TEST(ValidateTest, EveryLevelOfTheCatalogueIsCheckedForWhatWouldHangItOrSilenceItsEvents) {
    auto report = tools::ContentValidator::Validate(DATA / "broken_levels");
    const char* errors[] = {
        "GameSettings.json: loader: no template, so the game stops at \"Failed to find GameLoader\"",
        "GameSettings.json: speechBubblePrefab: no template",
        "GameSettings.json: showRateUsAfterLevel is 0; it must be positive",
        "GameSettings.json: levels[1] = 4: no level template at Levels/Level0004",
        "Levels/Level0001: stage 0: introAnimation 'leap' is not an animation of the skeleton 'kid.json'",
        // An answer without an animation only warns in the game; shipped content must not have one.
        "Levels/Level0001: stage 0 answer 0 has no animationName; the answer completes at once",
        "Levels/Level0001: stage 1: no answer is correct, so the level can never be won",
        "Levels/Level0001: the event 's_bell' of the animation 'wave' plays the sound 'bell', but the level has no "
        "soundEvents record named so",
        "Levels/Level0001: the event 'b_tail_hi' of the animation 'wave' shows a bubble at the bone 'tail', which the "
        "skeleton 'kid.json' lacks",
        "Levels/Level0001: the event 'b_head_hi' of the animation 'wave' shows the bubble of bone 'head' and text id "
        "'hi', but the level has no bubbleEvents record of them",
        "Levels/Level0001: the sound record 'drum' has no clip",
        "Levels/Level0002: has no stages",
    };
    for (const char* text : errors) EXPECT_TRUE(AnyErrorContains(report, text)) << "missing: " << text;
    EXPECT_EQ(report.warnings,
              std::vector<std::string>{
                  "Levels/Level0001: the sound record 'drum' is played by no event of the level's animations"});
    EXPECT_EQ(report.errors.size(), 14u);
}
