#include "core/SettingsContainer.h"

#include <typeinfo>

#include "engine/resources/TypeRegistry.h"
#include "engine/scene/GameObject.h"

namespace core {

namespace {
// The first asset whose class is exactly T (a subclass does not count), or a new default one.
template <class T>
std::shared_ptr<T> Pick(const std::vector<std::shared_ptr<SettingsAsset>>& assets) {
    for (const auto& asset : assets)
        if (asset && typeid(*asset) == typeid(T)) return std::static_pointer_cast<T>(asset);
    return nullptr;
}
template <class T>
std::shared_ptr<T> PickOrDefault(const std::vector<std::shared_ptr<SettingsAsset>>& assets) {
    auto found = Pick<T>(assets);
    return found ? found : std::make_shared<T>();
}
}  // namespace

void SettingsContainer::Awake() {
    engine::DontDestroyOnLoad(GetGameObject());
}

void SettingsContainer::FinalizeSettings() {
    if (!allSettings) {
        CreateDefault();
        return;
    }
    const auto& assets = *allSettings;
    AppSettings = PickOrDefault<ApplicationSettings>(assets);
    GameSettings = PickOrDefault<game::GameSettings>(assets);
    auto uiAsset = Pick<UiSystemSettingsAsset>(assets);
    // The record lives inside its asset; share the asset's ownership.
    UiSystemSettings = uiAsset ? std::shared_ptr<core::UiSystemSettings>(uiAsset, &uiAsset->data)
                               : std::make_shared<core::UiSystemSettings>();
    TipsSettings = PickOrDefault<core::TipsSettings>(assets);
    RandomNamesSettings = PickOrDefault<core::RandomNamesSettings>(assets);
    TutorialSettings = PickOrDefault<core::TutorialSettings>(assets);
    GameAudioSettings = PickOrDefault<core::GameAudioSettings>(assets);
    LocalNotificationSettings = PickOrDefault<core::LocalNotificationSettings>(assets);
    PublishActive();
}

void SettingsContainer::CreateDefault() {
    AppSettings = std::make_shared<ApplicationSettings>();
    GameSettings = std::make_shared<game::GameSettings>();
    UiSystemSettings = std::make_shared<core::UiSystemSettings>();
    TipsSettings = std::make_shared<core::TipsSettings>();
    RandomNamesSettings = std::make_shared<core::RandomNamesSettings>();
    TutorialSettings = std::make_shared<core::TutorialSettings>();
    GameAudioSettings = std::make_shared<core::GameAudioSettings>();
    LocalNotificationSettings = std::make_shared<core::LocalNotificationSettings>();
    PublishActive();
}

void SettingsContainer::PublishActive() {
    ActiveSettings = {AppSettings,         GameSettings,     UiSystemSettings,  TipsSettings,
                      RandomNamesSettings, TutorialSettings, GameAudioSettings, LocalNotificationSettings};
}

}  // namespace core

FABULA_COMPONENT(core::SettingsContainer, { field("allSettings", &core::SettingsContainer::allSettings); });
