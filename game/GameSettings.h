#pragma once
// The gameplay record: the level catalogue and the game's tuning numbers.
// Settings asset: { "type": "game::GameSettings", "loader": "UI/GameLoader", ... }
#include <cstdint>
#include <memory>
#include <vector>

#include "core/IGameLoader.h"
#include "core/ISettings.h"
#include "engine/resources/Template.h"

namespace game {

class GameSettings : public core::SettingsAsset, public core::ISettings, public core::ILoaderSettings {
public:
    std::shared_ptr<engine::Template> LoaderTemplate() const override { return loader; }

    // The start-up loader's template, instantiated once every subsystem runs.
    std::shared_ptr<engine::Template> loader;
    // The level catalogue: level numbers in playing order. The position is the
    // level index, the value the level number.
    std::vector<int32_t> levels;
};

}  // namespace game
