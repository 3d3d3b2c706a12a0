#pragma once
// The sounds and music the game asks for by kind; GameAudioSettings links each to a clip.
#include <cstdint>

namespace core {

enum class SoundType : int32_t {
    TapButton = 0,
    SwipeWindow = 1,
    Error = 2,
    SetCheckMark = 3,
    ShowPopup = 4,
    Answer = 5,
    Victory = 6,
    // Beside the kinds above: the answers going away, the win dialog's coins counting up, a stage done, a lost
    // level, a star of the rate-us dialog chosen.
    HidePopup = 7,
    CoinGain = 8,
    StageDone = 9,
    Defeat = 10,
    StarTap = 11,
};

enum class MusicType : int32_t {
    MainMusic = 0,
};

}  // namespace core
