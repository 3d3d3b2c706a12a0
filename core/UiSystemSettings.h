#pragma once
// The view templates: one per ViewName, plus the shroud and the input locker.
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/ISettings.h"
#include "core/ViewName.h"
#include "engine/resources/Template.h"

namespace core {

class UiSystemSettings : public ISettings {
public:
    // The template linked to the name (a later listing of a name wins); null when none.
    // The lookup table is built on the first call and never rebuilt.
    std::shared_ptr<engine::Template> GetDialogPrefabForName(ViewName name);

    std::shared_ptr<engine::Template> shroudPrefab;
    std::shared_ptr<engine::Template> uiLockerPrefab;
    std::vector<ViewName> names;  // parallel to prefabs
    std::vector<std::shared_ptr<engine::Template>> prefabs;

private:
    std::optional<std::unordered_map<ViewName, std::shared_ptr<engine::Template>>> _prefabByName;
};

// The settings asset that carries a UiSystemSettings record in its `data`.
class UiSystemSettingsAsset : public SettingsAsset {
public:
    UiSystemSettings data;
};

}  // namespace core
