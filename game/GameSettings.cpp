/*
 * Registers the gameplay settings record and names the two fields, loader and levels, it exposes.
 */
#include "game/GameSettings.h"

#include "core/SettingsCatalogue.h"
#include "engine/resources/TypeRegistry.h"

FABULA_RECORD(game::GameSettings, {
    field("loader", &game::GameSettings::loader);
    field("levels", &game::GameSettings::levels);
});
FABULA_SETTINGS_ASSET(game::GameSettings);
FABULA_ACTIVE_SETTINGS(game::GameSettings, 2);
