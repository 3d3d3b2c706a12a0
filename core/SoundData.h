#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"

namespace core {

// A sound a level can play; a sound event "s_..." names it by `name` (the
// parts after "s" joined with nothing between them).
struct SoundData {
    std::string name;
    std::shared_ptr<engine::AudioClip> clip;
    float volume = 1;  // 0 to 1
    float pitch = 1;   // the base pitch; a random pitch varies around it
};

}  // namespace core
