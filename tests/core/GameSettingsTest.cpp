// The game's settings record: level numbering, finding level templates, the
// bubble animations by type, the record's fields, and the shipped asset.
#include "core/GameSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/resources/Resources.h"
#include "engine/resources/TypeRegistry.h"
#include "tests/support/TempDirectory.h"

namespace core {
namespace {

// Sets the level list alone and leaves every other field at its default, which is enough for
// numbering and template lookup.
GameSettings Catalogue(std::vector<int32_t> levels) {
    GameSettings settings;
    settings.levels = std::move(levels);
    return settings;
}

// One lookup: the catalogue, the index asked for, and the level number and name expected. The name
// also labels a failure.
struct NumberingCase {
    std::vector<int32_t> levels;
    int32_t index;
    int32_t number;
    const char* name;
};

TEST(GameSettingsTest, AnIndexIsAPlaceInTheCatalogueAndANumberNamesTheLevel) {
    // The row {5, 3} shows that numbers come from the list as it stands, neither sorted nor worked
    // out from the index: index 0 gives 5. In {1, 2, 3} index 5 is cut back to index 2, which
    // holds 3. Names are filled with zeros to four digits, so 12 becomes 0012.
    const NumberingCase cases[] = {
        {{1, 2, 3}, 0, 1, "Level0001"},    {{1, 2, 3}, 2, 3, "Level0003"},
        {{1, 2, 3}, 5, 3, "Level0003"},  // past the end: the last level
        {{5, 3}, 0, 5, "Level0005"},       {{12}, 0, 12, "Level0012"},
        {{10000}, 0, 10000, "Level10000"},  // the zero fill never cuts digits
    };
    for (const NumberingCase& c : cases) {
        GameSettings settings = Catalogue(c.levels);
        EXPECT_EQ(settings.GetLevelNumber(c.index), c.number) << c.name;
        EXPECT_EQ(settings.GetLevelNameByIndex(c.index), c.name);
    }
    // The highest index is the count less one, so three levels give 2.
    EXPECT_EQ(Catalogue({1, 2, 3}).GetLevelsMaxIndex(), 2);
    // The name and path functions are static and take a level number, not an index, so no
    // catalogue is consulted and 0 is accepted.
    EXPECT_EQ(GameSettings::GetLevelName(0), "Level0000");
    EXPECT_EQ(GameSettings::GetLevelPath(7), "Levels/Level0007");
}

TEST(GameSettingsTest, ALevelWithoutATemplateIsServedTheTemplateOfLevelNumberZero) {
    testsupport::TempDirectory content("fabula-levels");
    // An output stream does not create missing directories, so the folder must exist before the
    // first template is written.
    std::filesystem::create_directories(content.Path() / "Levels");
    auto write = [&](const char* name) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before any lookup reads it. The pieces join into a small object such as
        // {"name": "Level0005"}, by which the tests tell which file was served.
        std::ofstream(content.Path() / "Levels" / (std::string(name) + ".json")) << R"({"name": ")" << name << "\"}";
    };
    write("Level0005");
    engine::Resources::SetRoot(content.Path());
    // Only level 5 has a template file. Index 1 stands for level 7, which has none and so goes to
    // the fallback.
    const GameSettings settings = Catalogue({5, 7});
    // Fatal on failure, because the next line reads through the result.
    ASSERT_TRUE(settings.GetLevelPrefabByIndex(0));
    EXPECT_EQ(settings.GetLevelPrefabByIndex(0)->Json()["name"], "Level0005");
    EXPECT_FALSE(settings.GetLevelPrefabByIndex(1));  // no Level0000 either
    // Written after the lookup above came back empty. The same lookup must now succeed, so an
    // earlier miss must not be remembered as final.
    write("Level0000");
    ASSERT_TRUE(settings.GetLevelPrefabByIndex(1));
    EXPECT_EQ(settings.GetLevelPrefabByIndex(1)->Json()["name"], "Level0000");
    // The resource root is shared by the whole process, so it is put back before other tests run.
    engine::Resources::SetRoot({});
}

TEST(GameSettingsTest, EachBubbleTypeHasItsOwnAnimationsAndAnotherValueIsAnError) {
    GameSettings settings;
    // Six different durations, so a getter that returned the record of another type or of the
    // other kind would show a wrong number.
    settings.speechScaleBubbleAnimation.inDuration = 1;
    settings.thoughtsScaleBubbleAnimation.inDuration = 2;
    settings.actionScaleBubbleAnimation.inDuration = 3;
    settings.speechAlphaBubbleAnimation.inDuration = 4;
    settings.thoughtsAlphaBubbleAnimation.inDuration = 5;
    settings.actionAlphaBubbleAnimation.inDuration = 6;
    const BubbleType types[] = {BubbleType::Speech, BubbleType::Thoughts, BubbleType::Action};
    // Scale durations run from 1 to 3 and alpha durations from 4 to 6 in the order of types. For
    // Thoughts, i is 1, which gives 2 and 5.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(settings.GetBubbleScaleAnimationSettings(types[i]).inDuration, static_cast<float>(i + 1));
        EXPECT_EQ(settings.GetBubbleAlphaAnimationSettings(types[i]).inDuration, static_cast<float>(i + 4));
    }
    // Both getters have the same signature, so one loop can call them through member pointers.
    for (auto lookup :
         {&GameSettings::GetBubbleScaleAnimationSettings, &GameSettings::GetBubbleAlphaAnimationSettings}) {
        // A hand-written try is used because the message is checked as well as the exception type.
        try {
            (settings.*lookup)(static_cast<BubbleType>(3));
            // Records the failure without leaving the test, so the second getter is still tried.
            ADD_FAILURE() << "a bubble type of 3 was accepted";
        } catch (const std::out_of_range& error) {
            // The text must name the argument that was out of range, so that the error can be
            // traced.
            EXPECT_NE(std::string(error.what()).find("bubbleDataBubbleType"), std::string::npos) << error.what();
        }
    }
    // Unlike the animation getters, the prefab getter answers an unknown type with null instead of
    // throwing, so its callers need a null check.
    EXPECT_EQ(settings.GetBubblePrefab(static_cast<BubbleType>(3)), nullptr);
}

TEST(GameSettingsTest, AnAssetMaySetEveryFieldOfTheRecordInDeclarationOrder) {
    // The field list comes from the type registry, so the test sees the names an asset can set and
    // not only the C++ members.
    const engine::TypeInfo* info = engine::TypeRegistry::Instance().Find(engine::TypeId::Of<GameSettings>());
    ASSERT_NE(info, nullptr);
    // The whole list is compared, order included. Adding, removing, renaming or moving a
    // registered field fails here until this list is changed to match.
    EXPECT_EQ(info->AllFieldNames(), (std::vector<std::string>{"development",
                                                               "loader",
                                                               "levels",
                                                               "deltaSwipeForWindows",
                                                               "swipeWindowSpeed",
                                                               "printFontCharacterSet",
                                                               "vibrationDuration",
                                                               "vibrationAmplitude",
                                                               "emailAddress",
                                                               "emailSubject",
                                                               "emailBody",
                                                               "privacyUrl",
                                                               "agreementUrl",
                                                               "availableLanguages",
                                                               "addInterstitialDelayAfterReward",
                                                               "interstitialDelay",
                                                               "firstInterstitialDelay",
                                                               "levelCountAdDelay",
                                                               "levelsRunCountDelay",
                                                               "levelCountBannerAdDelay",
                                                               "coinsWinLevel",
                                                               "coinsLoseRestartLevel",
                                                               "coinsRewardMulti",
                                                               "showRateUsAfterLevel",
                                                               "looseAdsTime",
                                                               "looseNoAdsTime",
                                                               "buttonsFadeDuration",
                                                               "levelShroudFadeDuration",
                                                               "levelShroudFadeDelay",
                                                               "speechBubblePrefab",
                                                               "thoughtsBubblePrefab",
                                                               "actionBubblePrefab",
                                                               "speechScaleBubbleAnimation",
                                                               "speechAlphaBubbleAnimation",
                                                               "thoughtsScaleBubbleAnimation",
                                                               "thoughtsAlphaBubbleAnimation",
                                                               "actionScaleBubbleAnimation",
                                                               "actionAlphaBubbleAnimation",
                                                               "answersOriginalScale",
                                                               "answerScale",
                                                               "answerScaleDuration"}));
}

TEST(GameSettingsTest, TheShippedAssetNamesTheLoaderTheBubblesTheContactAndTheLevels) {
    // The macro expands to a string literal that is joined with "/content" at compile time, so the
    // test reads the source tree's own content whatever the working directory is.
    engine::Resources::SetRoot(FABULA_SOURCE_DIR "/content");
    auto settings = engine::Resources::Load<GameSettings>("settings/GameSettings");
    // Everything below reads through this handle, so the test ends here if the asset did not load.
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->loader);
    EXPECT_FALSE(settings->levels.empty());
    // Goes through the getter and not the three fields, so a type with no prefab is reported by
    // its number.
    for (BubbleType type : {BubbleType::Speech, BubbleType::Thoughts, BubbleType::Action})
        EXPECT_TRUE(settings->GetBubblePrefab(type)) << static_cast<int>(type);
    EXPECT_FALSE(settings->emailAddress.empty());
    // Only the form of the values is checked from here on, so the addresses and the rating level
    // can be edited without changing the test.
    EXPECT_TRUE(settings->privacyUrl.starts_with("https://"));
    EXPECT_TRUE(settings->agreementUrl.starts_with("https://"));
    EXPECT_GT(settings->showRateUsAfterLevel, 0);
    engine::Resources::SetRoot({});
}

}  // namespace
}  // namespace core
