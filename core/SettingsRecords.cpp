// The settings records' operations and the tables that say what their assets may set.
#include <random>
#include <stdexcept>
#include <unordered_map>

#include "core/AnimationCurveSettings.h"
#include "core/ApplicationSettings.h"
#include "core/GameAudioSettings.h"
#include "core/LocalNotificationSettings.h"
#include "core/RandomNamesSettings.h"
#include "core/SettingsCatalogue.h"
#include "core/TipsSettings.h"
#include "core/TutorialSettings.h"
#include "core/UiSystemSettings.h"
#include "engine/base/Log.h"
#include "engine/resources/JsonDocument.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TypeRegistry.h"

namespace core {

namespace {
// Built on first call, so Register can run during static initialisation, before the other globals
// of this file exist.
std::unordered_map<std::string, SettingsAssetTypes::Load>& AssetTypes() {
    static std::unordered_map<std::string, SettingsAssetTypes::Load> types;
    return types;
}

size_t RandomIndex(size_t count) {
    // Without this check count - 1 would wrap to the largest size_t for an empty list, and the
    // index drawn would be meaningless.
    if (count == 0) throw std::out_of_range("Index was out of range: the list is empty");
    // The generator is seeded once, on the first call with a non-empty list, and then shared by
    // tips, bot names and player names.
    static std::mt19937 random{std::random_device{}()};
    return std::uniform_int_distribution<size_t>(0, count - 1)(random);
}

// A list of settings assets names files of any registered class: the file's "type" picks it.
std::shared_ptr<void> LoadAnySettingsAsset(const std::filesystem::path& base, std::string_view resourcePath) {
    // A file that is not found gives null with no message from this function; a wrong or unknown
    // "type" further down is logged with its position.
    auto file = engine::Resources::FindFile(base, {".json"});
    if (!file) return nullptr;
    auto document = engine::JsonDocument::LoadOrLog(*file);
    if (!document) return nullptr;
    const nlohmann::json& json = document->Root();
    // The order of the tests matters: the key lookup needs an object, and indexing a const JSON
    // object by an absent key is undefined, so contains must come before json["type"].
    if (!json.is_object() || !json.contains("type") || !json["type"].is_string()) {
        engine::Log::Error("{0}: a settings asset must be a JSON object with a \"type\"", document->Where(&json));
        return nullptr;
    }
    std::string type = json["type"].get<std::string>();
    const SettingsAssetTypes::Load* load = SettingsAssetTypes::Find(type);
    if (!load) {
        engine::Log::Error("{0}: field 'type': '{1}' is not a settings asset class", document->Where(&json["type"]),
                           type);
        return nullptr;
    }
    // The document parsed here serves only to read "type". The class's own load function receives
    // the resource path, not the parsed JSON.
    std::shared_ptr<SettingsAsset> asset = (*load)(resourcePath);
    // The conversion to void starts from a SettingsAsset pointer, so casting back to SettingsAsset
    // gives the right address. Starting from a derived class with several bases could give a
    // different one.
    return asset ? std::static_pointer_cast<void>(asset) : nullptr;
}

// The value carries no information; initialising it runs the registration during static
// initialisation.
const bool g_anySettingsLoader = [] {
    engine::Resources::RegisterLoader<SettingsAsset>(&LoadAnySettingsAsset);
    return true;
}();
}  // namespace

// Registering a name again replaces its load function, unlike the catalogues, which keep the first
// entry.
void SettingsAssetTypes::Register(const std::string& fullName, Load load) {
    AssetTypes()[fullName] = std::move(load);
}

// Accepts a full name or the part after the last "::". The pointer returned refers to the value
// inside the map, which unordered_map keeps in place when further classes are registered.
const SettingsAssetTypes::Load* SettingsAssetTypes::Find(std::string_view name) {
    auto& types = AssetTypes();
    // An exact match wins at once, so a full name is found even when other classes share its last
    // part.
    if (auto it = types.find(std::string(name)); it != types.end()) return &it->second;
    const Load* found = nullptr;
    for (auto& [fullName, load] : types) {
        auto pos = fullName.rfind("::");
        // For "core::TipsSettings", rfind gives 4 and the text from 6 on is "TipsSettings". A
        // registered name without "::" can match only exactly, above.
        if (pos != std::string::npos && std::string_view(fullName).substr(pos + 2) == name) {
            // Map order is unspecified, so taking the first of two matches could load a different
            // class from one build to another; the caller gets null as for an unknown name.
            if (found) return nullptr;  // ambiguous short name
            found = &load;
        }
    }
    return found;
}

// The first entry of the type wins, even if its clip is null, so null means either no entry or an
// entry without a clip.
std::shared_ptr<engine::AudioClip> GameAudioSettings::GetAudioClipBySoundType(SoundType soundType) const {
    for (const auto& entry : soundsList)
        if (entry.soundType == soundType) return entry.clip;
    return nullptr;
}

// Searches like GetAudioClipBySoundType, but in musicList; a later duplicate of a type is never
// reached.
std::shared_ptr<engine::AudioClip> GameAudioSettings::GetAudioClipByMusicType(MusicType musicType) const {
    for (const auto& entry : musicList)
        if (entry.musicType == musicType) return entry.clip;
    return nullptr;
}

// The lookup table is built on the first call and kept, so later changes to names or prefabs do
// not show while it exists.
std::shared_ptr<engine::Template> UiSystemSettings::GetDialogPrefabForName(ViewName name) {
    if (!_prefabByName) {
        _prefabByName.emplace();
        // names and prefabs are paired by index. With three names and two prefabs the third name
        // maps to null; surplus prefabs are ignored, and a repeated name keeps its last prefab.
        for (size_t i = 0; i < names.size(); ++i)
            (*_prefabByName)[names[i]] = i < prefabs.size() ? prefabs[i] : nullptr;
    }
    auto it = _prefabByName->find(name);
    return it == _prefabByName->end() ? nullptr : it->second;
}

std::string TipsSettings::GetRandomTip() const {
    // On an empty list RandomIndex throws before at() is reached; otherwise the index is below the
    // size.
    return tipsList.at(RandomIndex(tipsList.size())).text;
}

std::string RandomNamesSettings::GetRandomBotName() const {
    // Only the bot list matters here; it throws std::out_of_range when empty, even if there are
    // player names.
    return randomBotNamesList.at(RandomIndex(randomBotNamesList.size()));
}

std::string RandomNamesSettings::GetRandomPlayerName() const {
    return randomPlayerNamesList.at(RandomIndex(randomPlayerNamesList.size()));
}

// Returns a reference into tutorialInfoList, so it must not be kept across changes to that list. A
// reference cannot be null, hence the exception when nothing matches; for FirstWin its text ends
// in "type 2".
const TutorialInfo& TutorialSettings::GetTutorialInfoByType(TutorialType type) const {
    for (const auto& info : tutorialInfoList)
        if (info.type == type) return info;
    throw std::out_of_range("No tutorial info of type " + std::to_string(static_cast<int32_t>(type)));
}

// Both curves are set here, so a default-constructed record already has them.
AnimationCurveSettings::AnimationCurveSettings()
    : inCurve(engine::AnimationCurve::Linear(0, 0, 1, 1)), outCurve(engine::AnimationCurve::Linear(0, 1, 1, 0)) {}

}  // namespace core

// Pairs each text with the enumerator of the same spelling; a new sound type needs a pair of its
// own to be named here.
FABULA_ENUM(core::SoundType, {{"TapButton", core::SoundType::TapButton},
                              {"SwipeWindow", core::SoundType::SwipeWindow},
                              {"Error", core::SoundType::Error},
                              {"SetCheckMark", core::SoundType::SetCheckMark},
                              {"ShowPopup", core::SoundType::ShowPopup},
                              {"Answer", core::SoundType::Answer},
                              {"Victory", core::SoundType::Victory},
                              {"HidePopup", core::SoundType::HidePopup},
                              {"CoinGain", core::SoundType::CoinGain},
                              {"StageDone", core::SoundType::StageDone},
                              {"Defeat", core::SoundType::Defeat},
                              {"StarTap", core::SoundType::StarTap}});
FABULA_ENUM(core::MusicType, {{"MainMusic", core::MusicType::MainMusic}});
FABULA_ENUM(core::LocalNotificationType, {{"None", core::LocalNotificationType::None}});
FABULA_ENUM(core::TutorialType, {{"None", core::TutorialType::None},
                                 {"FirstAnswer", core::TutorialType::FirstAnswer},
                                 {"FirstWin", core::TutorialType::FirstWin},
                                 {"FirstLose", core::TutorialType::FirstLose}});
FABULA_RECORD(core::ApplicationSettings, {
    field("androidBundle", &core::ApplicationSettings::androidBundle);
    field("androidLeaderBoardRatingName", &core::ApplicationSettings::androidLeaderBoardRatingName);
    field("appLink", &core::ApplicationSettings::appLink);
    field("appMetricApiKey", &core::ApplicationSettings::appMetricApiKey);
    field("appVersionCode", &core::ApplicationSettings::appVersionCode);
    field("appVersionPun", &core::ApplicationSettings::appVersionPun);
    field("deployHash", &core::ApplicationSettings::deployHash);
    field("deployHashPrefix", &core::ApplicationSettings::deployHashPrefix);
    field("deployVersion", &core::ApplicationSettings::deployVersion);
    field("iosAppleId", &core::ApplicationSettings::iosAppleId);
    field("supportEmail", &core::ApplicationSettings::supportEmail);
    field("production", &core::ApplicationSettings::production);
});
FABULA_SETTINGS_ASSET(core::ApplicationSettings);
// The places taken in this file are 1 and 3 to 8. Their order in the source does not matter,
// because the catalogue sorts them, but a second claim on a place is logged and dropped, which
// leaves that class out of ActiveSettings.
FABULA_ACTIVE_SETTINGS(core::ApplicationSettings, 1);

FABULA_RECORD(core::SoundSettingData, {
    field("soundType", &core::SoundSettingData::soundType);
    field("clip", &core::SoundSettingData::clip);
});
FABULA_RECORD(core::MusicSettingData, {
    field("musicType", &core::MusicSettingData::musicType);
    field("clip", &core::MusicSettingData::clip);
});
FABULA_RECORD(core::GameAudioSettings, {
    field("soundsList", &core::GameAudioSettings::soundsList);
    field("musicList", &core::GameAudioSettings::musicList);
    field("musicVolume", &core::GameAudioSettings::musicVolume).Range(0, 1);
});
FABULA_SETTINGS_ASSET(core::GameAudioSettings);
FABULA_ACTIVE_SETTINGS(core::GameAudioSettings, 7);

FABULA_RECORD(core::UiSystemSettings, {
    field("shroudPrefab", &core::UiSystemSettings::shroudPrefab);
    field("uiLockerPrefab", &core::UiSystemSettings::uiLockerPrefab);
    field("names", &core::UiSystemSettings::names);
    field("prefabs", &core::UiSystemSettings::prefabs);
});
// The asset is a wrapper whose single field, data, holds the record described above, so the active
// record needs its own pick function.
FABULA_RECORD(core::UiSystemSettingsAsset, { field("data", &core::UiSystemSettingsAsset::data); });
FABULA_SETTINGS_ASSET(core::UiSystemSettingsAsset);
// The record lives inside its asset; it shares the asset's ownership.
FABULA_ACTIVE_SETTINGS(core::UiSystemSettings, 3,
                       [](const core::SettingsCatalogue::Assets& assets) -> std::shared_ptr<core::ISettings> {
                           auto asset = core::FirstAssetOfExactly<core::UiSystemSettingsAsset>(assets);
                           // Null makes the container fall back to a default UiSystemSettings.
                           if (!asset) return nullptr;
                           // This shared_ptr points at the member but counts references on the
                           // whole asset, so the asset lives as long as the record is held. A
                           // separate owner for &asset->data would try to delete a member.
                           return std::shared_ptr<core::UiSystemSettings>(asset, &asset->data);
                       });

FABULA_RECORD(core::Tip, { field("text", &core::Tip::text); });
FABULA_RECORD(core::TipsSettings, { field("tipsList", &core::TipsSettings::tipsList); });
FABULA_SETTINGS_ASSET(core::TipsSettings);
// The macro names its variable after the source line, so two such declarations cannot stand on one
// line.
FABULA_ACTIVE_SETTINGS(core::TipsSettings, 4);

FABULA_RECORD(core::RandomNamesSettings, {
    field("randomBotNamesList", &core::RandomNamesSettings::randomBotNamesList);
    field("randomPlayerNamesList", &core::RandomNamesSettings::randomPlayerNamesList);
});
FABULA_SETTINGS_ASSET(core::RandomNamesSettings);
FABULA_ACTIVE_SETTINGS(core::RandomNamesSettings, 5);

FABULA_RECORD(core::TutorialInfo, {
    field("type", &core::TutorialInfo::type);
    field("name", &core::TutorialInfo::name);
    field("title", &core::TutorialInfo::title);
    field("description", &core::TutorialInfo::description);
    field("descriptionAlign", &core::TutorialInfo::descriptionAlign);
    field("descriptionPosition", &core::TutorialInfo::descriptionPosition);
    field("isCustomDescriptionPosition", &core::TutorialInfo::isCustomDescriptionPosition);
    field("showHandCursor", &core::TutorialInfo::showHandCursor);
});
FABULA_RECORD(core::TutorialSettings, {
    field("tutorialInfoList", &core::TutorialSettings::tutorialInfoList);
    field("handCursorMoveDuration", &core::TutorialSettings::handCursorMoveDuration).Range(0, 3600);
    field("highlightFadeDuration", &core::TutorialSettings::highlightFadeDuration).Range(0, 3600);
    field("delayBeforeShow", &core::TutorialSettings::delayBeforeShow).Range(0, 3600);
});
FABULA_SETTINGS_ASSET(core::TutorialSettings);
FABULA_ACTIVE_SETTINGS(core::TutorialSettings, 6);

FABULA_RECORD(core::LocalNotificationInfo, {
    field("type", &core::LocalNotificationInfo::type);
    field("title", &core::LocalNotificationInfo::title);
    field("message", &core::LocalNotificationInfo::message);
    field("color", &core::LocalNotificationInfo::color);
});
FABULA_RECORD(core::LocalNotificationSettings,
              { field("localNotifications", &core::LocalNotificationSettings::localNotifications); });
FABULA_SETTINGS_ASSET(core::LocalNotificationSettings);
FABULA_ACTIVE_SETTINGS(core::LocalNotificationSettings, 8);

// This record gets a field table but no place here, so nothing in this file adds it to
// ActiveSettings.
FABULA_RECORD(core::AnimationCurveSettings, {
    field("inCurve", &core::AnimationCurveSettings::inCurve);
    field("inDuration", &core::AnimationCurveSettings::inDuration).Range(0, 60);
    field("outCurve", &core::AnimationCurveSettings::outCurve);
    field("outDuration", &core::AnimationCurveSettings::outDuration).Range(0, 60);
});
