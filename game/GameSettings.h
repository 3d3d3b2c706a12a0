#pragma once
// The gameplay record: the level catalogue and the game's tuning numbers.
// Settings asset: { "type": "game::GameSettings", "loader": "UI/GameLoader", ... }
#include <memory>

#include "core/ISettings.h"
#include "engine/resources/Template.h"

namespace game {

class GameSettings : public core::SettingsAsset, public core::ISettings {
public:
    // The start-up loader's template, instantiated once every subsystem runs.
    std::shared_ptr<engine::Template> loader;
};

}  // namespace game
