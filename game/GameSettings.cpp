#include "game/GameSettings.h"

#include "engine/resources/TypeRegistry.h"

FABULA_RECORD(game::GameSettings, { field("loader", &game::GameSettings::loader); });
FABULA_SETTINGS_ASSET(game::GameSettings);
