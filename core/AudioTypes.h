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
};

enum class MusicType : int32_t {
    MainMusic = 0,
};

}  // namespace core
