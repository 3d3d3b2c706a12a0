#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/BrokenAccountSettings.h"
#include "tests/support/TempDirectory.h"
#include "tools/fabula-validate/ContentValidator.h"

namespace {

const std::filesystem::path DATA = std::filesystem::path(FABULA_SOURCE_DIR) / "tests/tools/data";

// The problem whose cause holds `text`, or null.
const tools::ValidationProblem* FindError(const tools::ValidationReport& report, const std::string& text) {
    // The result points into report.errors, so it is valid only while the report lives and its
    // errors stay unchanged. The first match in report order wins, so the text must be specific
    // enough to pick out one cause.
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
    // front() needs a warning to be there. gtest evaluates the streamed message only when the
    // check fails, and then the list is not empty.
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
    // The whole vector is compared, so there must be exactly one place: the file that holds the
    // reference, the node Root/Ghost and its template field.
    EXPECT_EQ(missing->places,
              std::vector<std::string>{(DATA / "broken/MissingNested.json").string() + ":1:35: Root/Ghost: template"});
    EXPECT_FALSE(report.Ok());
}

// One broken image, one missing image and one bad slot, each used in several
// places: three errors, each listing its places once.
TEST(ValidateTest, EachRootCauseIsReportedOnceWithThePlacesThatUseIt) {
    auto report = tools::ContentValidator::Validate(DATA / "shared_causes");
    const std::string dir = (DATA / "shared_causes").string();
    // The lookups below find four, three and one places, so eight uses come down to three errors.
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

    // The cause lies in the skeleton's own JSON, at the slot, while the place is the prefab field
    // that refers to the skeleton.
    const auto* slot = FindError(report, "hero.json:4:31: slots[0] 'hat': bone: no bone named 'neck'");
    ASSERT_NE(slot, nullptr) << Causes(report);
    EXPECT_EQ(slot->places,
              (std::vector<std::string>{dir + "/prefabs/Hero.json:1:84: Hero: engine::skeleton::SkeletonAnimation."
                                              "skeletonData"}));
    // A reference that fails because of a broken file must not be reported in general words; the
    // precise cause has to stand in its stead.
    for (const auto& e : report.errors) EXPECT_EQ(e.cause.find("unresolved reference"), std::string::npos) << e.cause;
}

TEST(ValidateTest, ThePrintedReportListsEachCauseThenItsPlaces) {
    std::string dir = (DATA / "shared_causes").string();
    // Laid out as for main: the first entry is the program name, and the count of 2 passed below
    // includes it. The array only borrows the characters of dir, which must outlive it.
    const char* args[] = {"fabula-validate", dir.c_str()};
    // The capture has to begin before the command prints. GetCapturedStdout ends it and hands the
    // text over, so the result is kept in out for both checks and their messages.
    testing::internal::CaptureStdout();
    EXPECT_EQ(tools::RunValidateCommand(2, args), 1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("3 error(s)"), std::string::npos) << out;
    // The match spans three lines and so fixes order and layout as well: the cause, the number of
    // places indented by six spaces, then the place indented by eight.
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
    // In text_EN.json the line reported is the element's number plus 2: element 1 is at 3:3 here,
    // and in the warnings below element 2 is at 4:3 and element 3 at 5:3.
    const char* errors[] = {
        "scenes.json:1:46: scenes[2]: no scene file 'scenes/Gone.json' in the content folder",
        "scenes/Listed.json:1:1: expected an object node, got array",
        "text_EN.json:3:3: element 1 has no string \"id\"; skipped",
        "text_RU.json:1:1: a text table is a JSON array of {\"id\", \"text\"} objects; no texts loaded",
    };
    for (const char* text : errors)
        EXPECT_TRUE(AnyErrorContains(report, text)) << "missing: " << text << "\n" << Causes(report);
    // Four texts and a total of four leave no room for another error. The repeated id and the
    // missing text must stay out of this count, since they are only warnings.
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
    // The text is dropped; the capture only keeps the two reports out of the test's own output. It
    // ends here, before the usage run.
    testing::internal::GetCapturedStdout();
    // --help gives 2, apart from 0 for good content and 1 for content with errors, so a caller
    // cannot take it for a passed check.
    EXPECT_EQ(tools::RunValidateCommand(2, usage), 2);
}

// The report on a broken account settings file names the file, the line and column and the field, never a
// piece of a key or id.
TEST(ValidateTest, ABrokenAccountSettingsFileIsReportedWithoutItsValues) {
    for (const auto& c : testsupport::BrokenAccountSettingsFiles()) {
        testsupport::TempDirectory content;
        std::filesystem::create_directories(content.Path() / "settings");
        std::ofstream(content.Path() / "settings" / c.file) << c.text;
        const std::string dir = content.Path().string();
        const char* args[] = {"fabula-validate", dir.c_str()};
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(tools::RunValidateCommand(2, args), 1) << c.name;
        const std::string out = testing::internal::GetCapturedStdout(), err = testing::internal::GetCapturedStderr();
        const std::string expected =
            "error " + dir + "/settings/" + c.file + (c.validatorMessage ? c.validatorMessage : c.message);
        EXPECT_NE(out.find(expected), std::string::npos) << c.name << "\n" << out;
        EXPECT_FALSE(testsupport::ShowsAccountValue(out)) << c.name << "\n" << out;
        EXPECT_FALSE(testsupport::ShowsAccountValue(err)) << c.name << "\n" << err;
    }
}

// The game reads a settings asset by its "type" and refuses one without a usable one; the validator takes
// every file of the settings folder for a settings asset, so it reports such a file too, and by kind alone.
TEST(ValidateTest, ASettingsFileThatIsNoObjectOrNamesNoRecordTypeIsAnError) {
    struct Case {
        const char* name;
        const char* text;
        const char* error;  // after the file's path
    };
    const Case cases[] = {
        {"an array", R"(["core::GameAudioSettings"])", ":1:1: a settings asset must be a JSON object, got array"},
        {"a string", R"("core::GameAudioSettings")", ":1:1: a settings asset must be a JSON object, got string"},
        {"no type", R"({"musicVolume": 0.5})",
         ":1:1: type: a settings asset names its record type in a string \"type\", found no \"type\""},
        {"a number as the type", R"({"musicVolume": 0.5, "type": 7})",
         ":1:22: type: a settings asset names its record type in a string \"type\", found number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDirectory content;
        std::filesystem::create_directories(content.Path() / "settings");
        const std::filesystem::path file = content.Path() / "settings" / "GameAudioSettings.json";
        std::ofstream(file) << c.text;
        // Outside the settings folder such a file is none of the settings' business.
        std::ofstream(content.Path() / "Elsewhere.json") << c.text;
        auto report = tools::ContentValidator::Validate(content.Path());
        const auto* error = FindError(report, file.string() + c.error);
        ASSERT_NE(error, nullptr) << Causes(report);
        EXPECT_EQ(error->cause, file.string() + c.error);
        EXPECT_FALSE(AnyErrorContains(report, "Elsewhere.json")) << Causes(report);
        EXPECT_EQ(report.settings, 0);
    }
}

// A file the game would refuse, since its real location is outside the content folder, the validator refuses
// too, without reading it.
TEST(ValidateTest, AFileThatLinksOutOfTheContentFolderIsAnError) {
    testsupport::TempDirectory dir;
    const auto content = dir.Path() / "content";
    std::filesystem::create_directories(content / "settings");
    std::ofstream(dir.Path() / "private.json") << R"({"type": "core::GameSettings"})";
    std::filesystem::create_symlink(dir.Path() / "private.json", content / "settings/Elsewhere.json");
    auto report = tools::ContentValidator::Validate(content);
    EXPECT_TRUE(AnyErrorContains(report, (content / "settings/Elsewhere.json").string() + ": its real location '" +
                                             std::filesystem::canonical(dir.Path() / "private.json").string() +
                                             "' is outside the content folder; not read"))
        << Causes(report);
    EXPECT_EQ(report.settings, 0) << Causes(report);
}

TEST(ValidateTest, BrokenSkeletonsGetPreciseMessages) {
    auto report = tools::ContentValidator::Validate(DATA / "broken_skeletons");
    const std::string dir = (DATA / "broken_skeletons").string();
    EXPECT_TRUE(AnyErrorContains(report, "MissingBone.json:6:22: slots[1] 'hat': bone: no bone named 'neck'"));
    EXPECT_TRUE(AnyErrorContains(report, "MissingBone.json:10:25: animations/nod/bones/tail: no bone named 'tail'"));
    // Here the cause is the image file that should exist, with no line or column, and the place is
    // the skeleton entry that asks for it.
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
        report,
        "BadStep.json:1:28: step 0, \"action\": expected press, release, tap, move, drag, key, keyDown, keyUp "
        "or wait"));
    EXPECT_TRUE(AnyErrorContains(report, "BadWait.json:1:57: step 0, \"timeout\": expected seconds above 0"));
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
    // Warnings do not affect Ok(), so they need a check of their own. With it, a file that nothing
    // loads cannot be added to the shipped content without failing this test.
    EXPECT_TRUE(report.warnings.empty()) << testing::PrintToString(report.warnings);
}

}  // namespace

// Defined after the unnamed namespace has closed; its helpers and DATA are still visible, as they
// belong to the same translation unit.
TEST(ValidateTest, ViewTemplatesAreCheckedAgainstTheViewsTheCodeShows) {
    auto report = tools::ContentValidator::Validate(DATA / "broken_views");
    const std::string dir = (DATA / "broken_views").string();
    const char* expected[] = {
        "Mismatched.json:2:51: data.names has 1 entries and data.prefabs 2: they must be the same length",
        "Mismatched.json:2:51: data.names: the view Alert is shown by ui::DialogsService but not listed",
        "Mismatched.json:2:3: data.uiLockerPrefab: no template",
        // The check starts where the game does, at the build list; this folder has none.
        "broken_views: no scene build list (scenes.json) in the content folder",
    };
    for (const char* text : expected) EXPECT_TRUE(AnyErrorContains(report, text)) << "missing: " << text;
    // A template that lacks what its use needs is the cause; the fields that use it are its places.
    const struct {
        const char* cause;
        std::string place;
    } templateCauses[] = {
        {"views/NoController.json:1:1: no view controller (ui::BaseViewController) at the template's root",
         dir + "/settings/Mismatched.json:3:25: data.prefabs[0] (the view WinDialog)"},
        {"views/NoController.json:1:1: no ui::Shroud at the template's root",
         dir + "/settings/Mismatched.json:2:13: data.shroudPrefab"},
        {"views/FlatCurve.json:2:77: inCurve never reaches 1, so the view would never finish opening",
         dir + "/settings/FlatCurve.json:3:25: data.prefabs[0] (the view Alert)"},
    };
    // NoController.json stands under two causes because its two uses need different things at the
    // root: an entry of data.prefabs needs a view controller, data.shroudPrefab a ui::Shroud. Each
    // cause must have its own single place.
    for (const auto& c : templateCauses) {
        const auto* error = FindError(report, c.cause);
        ASSERT_NE(error, nullptr) << c.cause << "\n" << Causes(report);
        EXPECT_EQ(error->places, std::vector<std::string>{c.place}) << c.cause;
    }
    // Neither asset lists the five views the game controller shows (Mismatched lists the win dialog).
    EXPECT_TRUE(AnyErrorContains(
        report,
        "Mismatched.json:2:51: data.names: the view GameScreen is shown by game::GameController but not listed"));
    size_t controllerViews = 0;
    for (const auto& e : report.errors)
        controllerViews += e.cause.find("is shown by game::GameController but not listed") != std::string::npos;
    // Mismatched lacks four of the five views, having the win dialog, and FlatCurve lacks all
    // five: nine errors.
    EXPECT_EQ(controllerViews, 4u + 5u);
    // Nor the level list and the settings, which the game screen and the main menu show.
    size_t screenViews = 0;
    for (const auto& e : report.errors)
        screenViews += e.cause.find("is shown by screens::GameScreen but not listed") != std::string::npos ||
                       e.cause.find("is shown by screens::GameMainMenuDialog but not listed") != std::string::npos;
    // Two settings assets, two screens that show views and two views missing for each: eight
    // errors. A view shown by both screens is reported once for each screen.
    EXPECT_EQ(screenViews, 2u * 2u * 2u);
    // The sum is 4 + 3 + 9 + 8 = 24. It holds only while no error falls into two groups, which is
    // why the GameScreen text checked above is not in expected: controllerViews already counts it.
    EXPECT_EQ(report.errors.size(), std::size(expected) + std::size(templateCauses) + controllerViews + screenViews)
        << Causes(report);
}

TEST(ValidateTest, GameContentNeedsViewTemplates) {
    auto missing = tools::ContentValidator::Validate(DATA / "missing_views");
    EXPECT_TRUE(AnyErrorContains(missing, "no settings asset of type core::UiSystemSettingsAsset"));

    auto shipped = tools::ContentValidator::Validate(std::filesystem::path(FABULA_SOURCE_DIR) / "content");
    EXPECT_TRUE(shipped.Ok()) << Causes(shipped);
    // std::count gives the number of equal notes, and one or more counts as true. The note must
    // match whole, so listing another view in the shipped asset means changing the 8.
    EXPECT_TRUE(std::count(shipped.notes.begin(), shipped.notes.end(),
                           "settings/UiSystemSettings: view templates, 8 view(s) listed, every shown view among them"));
}

TEST(ValidateTest, EveryLevelOfTheCatalogueIsCheckedForWhatWouldHangItOrSilenceItsEvents) {
    auto report = tools::ContentValidator::Validate(DATA / "broken_levels");
    const std::string dir = (DATA / "broken_levels").string();
    const char* errors[] = {
        "GameSettings.json:1:1: loader: no template, so the game stops at \"Failed to find GameLoader\"",
        "GameSettings.json:1:1: speechBubblePrefab: no template",
        "GameSettings.json:1:54: showRateUsAfterLevel is 0; it must be positive",
        "Levels/Level0001.json:5:5: stage 0: introAnimation 'leap' is not an animation of the skeleton 'kid.json'",
        // An answer without an animation only warns in the game; shipped content must not have one.
        "Levels/Level0001.json:5:5: stage 0 answer 0 has no animationName; the answer completes at once",
        "Levels/Level0001.json:5:5: stage 1: no answer is correct, so the level can never be won",
        // Answers offered again while the game keeps the wrong answer's only warn in the game too.
        "Levels/Level0001.json:5:5: stage 1's answers show again 2.0 s after its answer 0 and a continue at once, "
        "within the 4.0 s the game keeps a tap's answers (make the answer or the intro 2.1 s longer)",
        "Levels/Level0001.json:5:5: the event 's_bell' of the animation 'wave' plays the sound 'bell', but the level "
        "has no soundEvents record named so",
        "Levels/Level0001.json:5:5: the event 'b_tail_hi' of the animation 'wave' shows a bubble at the bone 'tail', "
        "which the skeleton 'kid.json' lacks",
        "Levels/Level0001.json:5:5: the event 'b_head_hi' of the animation 'wave' shows the bubble of bone 'head' and "
        "text id 'hi', but the level has no bubbleEvents record of them",
        "Levels/Level0001.json:5:5: the sound record 'drum' has no clip",
        "Levels/Level0002.json:5:5: has no stages",
        // The check starts where the game does, at the build list; this folder has none.
        "broken_levels: no scene build list (scenes.json) in the content folder",
    };
    for (const char* text : errors) EXPECT_TRUE(AnyErrorContains(report, text)) << "missing: " << text;
    // A level's problems are causes in its template; the catalogue entry naming it is their place.
    const auto* noStages = FindError(report, "Levels/Level0002.json:5:5: has no stages");
    ASSERT_NE(noStages, nullptr);
    EXPECT_EQ(noStages->places, std::vector<std::string>{dir + "/settings/GameSettings.json:1:50: levels[2] = 2"});
    const auto* missing = FindError(report, "Levels/Level0004: no such file in the content folder");
    ASSERT_NE(missing, nullptr) << Causes(report);
    EXPECT_EQ(missing->places,
              std::vector<std::string>{dir + "/settings/GameSettings.json:1:47: levels[1] = 4: no level "
                                             "template at Levels/Level0004 (the game would show "
                                             "Levels/Level0000 instead)"});
    // Besides the level's, the folder has no text tables for the languages the game offers, and only the first
    // level has its picture for the level list.
    EXPECT_EQ(report.warnings,
              (std::vector<std::string>{
                  "localization/text_EN: no text table for English; its texts would show their ids",
                  "localization/text_RU: no text table for Russian; its texts would show their ids",
                  dir + "/Levels/Level0001.json:5:5: the sound record 'drum' is played by no event of the level's "
                        "animations",
                  dir + "/settings/GameSettings.json:1:47: levels[1] = 4: images/thumbnails/Level0004: no such file "
                        "in the content folder, so the level list shows the level without its picture "
                        "(scripts/assets draws it from the compiled level)",
                  dir + "/settings/GameSettings.json:1:50: levels[2] = 2: images/thumbnails/Level0002: no such file "
                        "in the content folder, so the level list shows the level without its picture "
                        "(scripts/assets draws it from the compiled level)"}));
    EXPECT_EQ(report.errors.size(), 16u) << Causes(report);
}

// Where the right answers stand is the story's choice, never a pattern a player learns: a level of three
// stages with the right answer always first is warned about, and so is a catalogue in which one place holds
// it in more than half the stages; a level that moves it is not.
TEST(ValidateTest, RightAnswersKeptInOnePlaceAreWarnedAbout) {
    auto report = tools::ContentValidator::Validate(DATA / "answer_places");
    const std::string dir = (DATA / "answer_places").string();
    EXPECT_TRUE(AnyWarningContains(report, dir + "/Levels/Level0001.json:8:5: the right answer is the button at "
                                                 "place 1 in all 3 stages, so a player learns to tap it there"))
        << testing::PrintToString(report.warnings);
    EXPECT_FALSE(AnyWarningContains(report, "Level0002.json:8:5: the right answer"))
        << testing::PrintToString(report.warnings);
    EXPECT_TRUE(AnyWarningContains(report, dir + "/settings/GameSettings.json:1:33: levels: the right answer is the "
                                                 "button at place 1 in 4 of the catalogue's 6 stages, more than half"))
        << testing::PrintToString(report.warnings);
}

// Every text id that templates, level bubble records, tutorial steps or the code show must be
// in the table of every offered language; a missing one is a cause in the
// table, with the element that asks for it as its place.
TEST(ValidateTest, EveryTextIdShownHasATextInEveryLanguage) {
    auto report = tools::ContentValidator::Validate(DATA / "missing_texts");
    const std::string dir = (DATA / "missing_texts").string();
    const struct {
        std::string cause;
        std::string place;
    } rows[] = {
        {dir + "/localization/text_EN.json: no text with the id \"titel\" (English)",
         dir + "/ui/Title.json:6:74: Title/Label: services::localization::LocalizedItem.StringId"},
        {dir + "/localization/text_RU.json: no text with the id \"titel\" (Russian)",
         dir + "/ui/Title.json:6:74: Title/Label: services::localization::LocalizedItem.StringId"},
        {dir + "/localization/text_RU.json: no text with the id \"Level0001_hi\" (Russian)",
         dir + "/Levels/Level0001.json:5:47: Level0001: game::Level.bubbleEvents[0].textId"},
        {dir + "/localization/text_RU.json: no text with the id \"button_ok\" (Russian)",
         "ui::AlertView: OK_BUTTON_ID"},
        {dir + "/localization/text_RU.json: no text with the id \"lose_no_coins\" (Russian)",
         "screens::GameLoseDialog: NO_COINS_TEXT_ID"},
        {dir + "/localization/text_RU.json: no text with the id \"ad_reward_in\" (Russian)",
         "ui::DialogsService: AdTextId(RewardCountdown)"},
        {dir + "/localization/text_RU.json: no text with the id \"tutorial_hi\" (Russian)",
         dir + "/settings/TutorialSettings.json:3:74: core::TutorialSettings.tutorialInfoList[0].title"},
    };
    for (const auto& row : rows) {
        const auto* error = FindError(report, row.cause);
        ASSERT_NE(error, nullptr) << row.cause << "\n" << Causes(report);
        EXPECT_EQ(error->places, std::vector<std::string>{row.place}) << row.cause;
    }
    // Besides them, only the missing build list.
    EXPECT_EQ(report.errors.size(), std::size(rows) + 1) << Causes(report);
}

// Loading a picture reads its header; the validator decodes every picture the
// game loads, so one whose data is damaged past its header is an error too.
TEST(ValidateTest, APictureDamagedPastItsHeaderIsAnError) {
    testsupport::TempDirectory dir("fabula-validate-media");
    std::filesystem::copy(DATA / "unused_assets", dir.Path(), std::filesystem::copy_options::recursive);
    const std::filesystem::path picture = dir.Path() / "images/used.png";
    std::string png;
    {
        std::ifstream in(picture, std::ios::binary);
        png.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The compressed data scrambled where it starts: every chunk is where it was, the header reads.
    const size_t data = png.find("IDAT");
    ASSERT_NE(data, std::string::npos);
    for (size_t i = data + 4; i < data + 12 && i < png.size(); ++i) png[i] = static_cast<char>(~png[i]);
    std::ofstream(picture, std::ios::binary | std::ios::trunc) << png;
    auto report = tools::ContentValidator::Validate(dir.Path());
    EXPECT_TRUE(AnyErrorContains(report, "Texture: cannot read image '" + picture.string() + "'")) << Causes(report);
}

// Every file of the asset folders must be reached by something the game loads:
// a template field, a skeleton's region, or a path the code opens itself.
TEST(ValidateTest, AnAssetNothingLoadsIsAWarningNamingTheFile) {
    auto report = tools::ContentValidator::Validate(DATA / "unused_assets");
    const std::string dir = (DATA / "unused_assets").string();
    EXPECT_TRUE(report.Ok()) << Causes(report);
    const struct {
        const char* file;
        bool used;
    } cases[] = {
        {"images/used.png", true},                // the scene's image
        {"images/used.sprite.json", true},        // read with its image
        {"images/icons/close.png", true},         // opened by the code
        {"skeletons/hero/hero.json", true},       // the scene's skeleton
        {"skeletons/hero/images/hat.png", true},  // a region of its skin
        {"fonts/OFL.txt", true},                  // a licence
        {"images/unused.png", false},
        {"audio/unused.wav", false},
        {"skeletons/hero/images/spare.png", false},  // beside a used skeleton, in no region
        {"skeletons/lonely/lonely.json", false},     // checked by the validator, used by nothing
        {"skeletons/lonely/images/hat.png", false},  // a region of an unused skeleton
    };
    size_t unused = 0;
    for (const auto& c : cases) {
        unused += c.used ? 0 : 1;
        EXPECT_EQ(AnyWarningContains(report, dir + "/" + c.file + ": not used by anything the game loads"), !c.used)
            << c.file << "\n"
            << testing::PrintToString(report.warnings);
    }
    EXPECT_EQ(std::count_if(report.warnings.begin(), report.warnings.end(),
                            [](const std::string& w) { return w.ends_with(": not used by anything the game loads"); }),
              static_cast<std::ptrdiff_t>(unused));
}
