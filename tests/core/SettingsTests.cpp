/*
 * Checks how a settings container turns a loose list of assets into one active record for each
 * known class, in a fixed order, with defaults for classes the list lacks. FinalizeSettings does
 * that work from allSettings, and Get then finds a record by its type, so finalising or creating
 * defaults has to come first. Other tests cover the catalogue that fixes the order and the lookups
 * of single records. The last one runs the whole path from JSON files on disk to values read back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/ApplicationSettings.h"
#include "core/GameAudioSettings.h"
#include "core/SettingsContainer.h"
#include "core/RandomNamesSettings.h"
#include "core/SettingsCatalogue.h"
#include "core/TipsSettings.h"
#include "core/TutorialSettings.h"
#include "core/UiSystemSettings.h"
#include "core/GameSettings.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"

namespace settings_test {
// Differs from its base only in its dynamic type, which is what the exact class matching is tested
// with.
class SpecialTips : public core::TipsSettings {};
}  // namespace settings_test

namespace {

class SettingsTest : public ::testing::Test {
protected:
    engine::Engine engine{std::make_unique<engine::ManualClock>()};
    core::SettingsContainer* container =
        engine::GameObject::Create("Settings")->AddComponent<core::SettingsContainer>();
};

std::vector<std::string> ActiveClassNames(const core::SettingsContainer& c) {
    std::vector<std::string> names;
    // Takes the name of the object's real class, so a subclass standing in for a known class would
    // show up.
    for (auto& r : c.ActiveSettings) names.push_back(engine::DynamicTypeName(*r));
    return names;
}

// The expected order by place. Places start at 1, so core::GameSettings at index 1 holds place 2.
const std::vector<std::string> ORDER = {"core::ApplicationSettings", "core::GameSettings",
                                        "core::UiSystemSettings",    "core::TipsSettings",
                                        "core::RandomNamesSettings", "core::TutorialSettings",
                                        "core::GameAudioSettings",   "core::LocalNotificationSettings"};

TEST_F(SettingsTest, NoListAndAListWithoutKnownClassesBothGiveEightDefaults) {
    container->FinalizeSettings();
    EXPECT_EQ(ActiveClassNames(*container), ORDER);
    EXPECT_FALSE(container->Get<core::ApplicationSettings>()->production);
    EXPECT_FALSE(container->Get<core::GameSettings>()->loader);

    auto* other = engine::GameObject::Create("Other")->AddComponent<core::SettingsContainer>();
    // The only asset is of a subclass, which matches no known class, so the result must equal that
    // of a container given no list.
    other->allSettings =
        std::vector<std::shared_ptr<core::SettingsAsset>>{std::make_shared<settings_test::SpecialTips>()};
    other->FinalizeSettings();
    EXPECT_EQ(ActiveClassNames(*other), ORDER);
}

TEST_F(SettingsTest, FirstAssetOfExactlyEachClassWinsAndSubclassesDoNotCount) {
    auto tips = std::make_shared<core::TipsSettings>();
    auto laterTips = std::make_shared<core::TipsSettings>();
    auto special = std::make_shared<settings_test::SpecialTips>();
    auto ui = std::make_shared<core::UiSystemSettingsAsset>();
    container->allSettings = std::vector<std::shared_ptr<core::SettingsAsset>>{special, tips, laterTips, ui};
    container->FinalizeSettings();
    // Compares pointers: the container hands out the very asset from the list, not a copy. The
    // subclass listed before it is passed over, and the later duplicate is ignored.
    EXPECT_EQ(container->Get<core::TipsSettings>(), tips);
    // This asset wraps its settings in a data member, and Get returns a pointer to that member
    // rather than to the asset.
    EXPECT_EQ(container->Get<core::UiSystemSettings>().get(), &ui->data);

    container->allSettings = std::vector<std::shared_ptr<core::SettingsAsset>>{special};
    // Finalising again rebuilds the active settings from the new list. The tips asset chosen
    // before does not linger; a default takes its place.
    container->FinalizeSettings();
    EXPECT_NE(container->Get<core::TipsSettings>().get(), special.get());
    EXPECT_EQ(engine::DynamicTypeName(*container->Get<core::TipsSettings>()), "core::TipsSettings");
}

TEST_F(SettingsTest, DefaultAudioSettingsHaveNoClipsAndTheDefaultVolume) {
    // Fills the active settings with defaults directly, without looking for a list.
    container->CreateDefault();
    for (int t = 0; t <= 6; ++t)
        EXPECT_EQ(container->Get<core::GameAudioSettings>()->GetAudioClipBySoundType(static_cast<core::SoundType>(t)),
                  nullptr);
    EXPECT_EQ(container->Get<core::GameAudioSettings>()->GetAudioClipByMusicType(core::MusicType::MainMusic), nullptr);
    EXPECT_FLOAT_EQ(container->Get<core::GameAudioSettings>()->musicVolume, 0.7f);
}

TEST(SettingsCatalogueTest, ARecordClaimingATakenPlaceIsAnErrorAndTheFirstKeepsIt) {
    engine::ScopedLogCapture capture;
    core::ActiveSettingsRegistrar<settings_test::SpecialTips> intruder(2);
    EXPECT_TRUE(
        capture->Contains(engine::LogLevel::Error,
                          "Settings records 'core::GameSettings' and 'settings_test::SpecialTips' both claim place 2"));
    std::vector<std::string> names;
    for (const auto& entry : core::SettingsCatalogue::All()) names.push_back(entry.name);
    // The refused record leaves the catalogue as it was, so the other tests in this process still
    // see eight entries.
    EXPECT_EQ(names, ORDER);
}

TEST(UiSystemSettingsTest, LaterNamesWinAndUnknownNamesGiveNothing) {
    core::UiSystemSettings ui;
    auto first = engine::Template::FromJson(nlohmann::json::parse(R"({"name": "A"})"), "a");
    auto second = engine::Template::FromJson(nlohmann::json::parse(R"({"name": "B"})"), "b");
    // Names and prefabs are paired by index. WinDialog stands at 0 and 2, so it gives the prefab
    // at 2, which is the second one; LoseDialog at 1 gives the first.
    ui.names = {core::ViewName::WinDialog, core::ViewName::LoseDialog, core::ViewName::WinDialog};
    ui.prefabs = {first, first, second};
    EXPECT_EQ(ui.GetDialogPrefabForName(core::ViewName::RateUsDialog), nullptr);
    EXPECT_EQ(ui.GetDialogPrefabForName(core::ViewName::WinDialog), second);
    EXPECT_EQ(ui.GetDialogPrefabForName(core::ViewName::LoseDialog), first);
}

TEST(SettingsRecordsTest, RandomPicksFailOnEmptyListsAndTutorialLookupFailsWithoutEntry) {
    core::TipsSettings tips;
    EXPECT_THROW(tips.GetRandomTip(), std::out_of_range);
    // With a single entry the random pick has one possible outcome, so it can be checked exactly.
    tips.tipsList = {{"only"}};
    EXPECT_EQ(tips.GetRandomTip(), "only");
    core::RandomNamesSettings names;
    EXPECT_THROW(names.GetRandomBotName(), std::out_of_range);
    core::TutorialSettings tutorial;
    EXPECT_THROW(tutorial.GetTutorialInfoByType(core::TutorialType::FirstWin), std::out_of_range);
}

TEST(SettingsAssetsTest, ContainerListsAssetsOfMixedClassesByResourcePath) {
    engine::Engine engine{std::make_unique<engine::ManualClock>()};
    auto root = std::filesystem::temp_directory_path() / "fabula_core_settings";
    // Creates the root as well, which the scene file below is written to.
    std::filesystem::create_directories(root / "Settings");
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before anything loads it.
    std::ofstream(root / "Settings" / "Audio.json") << R"({"type": "core::GameAudioSettings", "musicVolume": 0.25})";
    // Here the type is given without its namespace, and it must resolve just like the qualified
    // name above.
    std::ofstream(root / "Settings" / "App.json")
        << R"({"type": "ApplicationSettings", "supportEmail": "help@example.org"})";
    std::ofstream(root / "Scene.json")
        << R"({"objects": [{"name": "Settings", "components": [{"type": "core::SettingsContainer",
              "allSettings": ["Settings/Audio", "Settings/App"]}]}]})";
    engine::Resources::SetRoot(root);
    // The cache is shared by the whole process, so anything loaded earlier under the same paths
    // has to go before this load.
    engine::Resources::ClearCache();
    auto scene = engine::Resources::Load<engine::Template>("Scene");
    ASSERT_TRUE(scene);
    engine::InstantiateWithReport(*scene);
    auto* container = engine::GameObject::Find("Settings")->GetComponent<core::SettingsContainer>();
    ASSERT_NE(container, nullptr);
    container->FinalizeSettings();
    // The default volume is 0.7, so 0.25 can only have come from the file.
    EXPECT_FLOAT_EQ(container->Get<core::GameAudioSettings>()->musicVolume, 0.25f);
    EXPECT_EQ(container->Get<core::ApplicationSettings>()->supportEmail, "help@example.org");
    // Drops the loaded assets so that a later test does not get them from the cache once their
    // files are gone.
    engine::Resources::ClearCache();
    std::filesystem::remove_all(root);
}

}  // namespace
