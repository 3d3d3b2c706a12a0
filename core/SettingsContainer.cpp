/*
 * Keeps its object across scene loads and rebuilds ActiveSettings from the catalogue, with one
 * record per declared class in place order. Each rebuild clears the old list first.
 */
#include "core/SettingsContainer.h"

#include "core/SettingsCatalogue.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/scene/GameObject.h"

namespace core {

void SettingsContainer::Awake() {
    engine::DontDestroyOnLoad(GetGameObject());
}

void SettingsContainer::FinalizeSettings() {
    if (!allSettings) {
        CreateDefault();
        return;
    }
    ActiveSettings.clear();
    for (const SettingsCatalogue::Entry& entry : SettingsCatalogue::All()) {
        // An entry has no pick function when its class is not an asset and named none; it then
        // gets its default.
        std::shared_ptr<ISettings> found = entry.pick ? entry.pick(*allSettings) : nullptr;
        ActiveSettings.push_back(found ? found : entry.makeDefault());
    }
}

void SettingsContainer::CreateDefault() {
    ActiveSettings.clear();
    for (const SettingsCatalogue::Entry& entry : SettingsCatalogue::All())
        ActiveSettings.push_back(entry.makeDefault());
}

}  // namespace core

FABULA_COMPONENT(core::SettingsContainer, { field("allSettings", &core::SettingsContainer::allSettings); });
