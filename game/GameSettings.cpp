#include "game/GameSettings.h"

#include "engine/resources/TypeRegistry.h"

FABULA_RECORD(game::GameSettings, {
    field("loader", &game::GameSettings::loader);
    field("levels", &game::GameSettings::levels);
});
FABULA_SETTINGS_ASSET(game::GameSettings);
