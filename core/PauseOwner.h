#pragma once
// Who holds the game paused. Each holder pauses and resumes only for itself,
// and the game runs only while nobody holds it: a dialog that closes under an
// ad does not start the level behind the ad, nor does the end of an ad start
// it behind a dialog that is still open.
#include <cstddef>

namespace core {

enum class PauseOwner {
    Ad,              // an ad covers the game, from its show until it closes or fails to display
    LevelList,       // from its opening until the player leaves it
    SettingsDialog,  // while it is active
};

inline constexpr size_t PAUSE_OWNER_COUNT = 3;

}  // namespace core
