#pragma once
#include <memory>
#include <string>

#include "engine/render/Sprite.h"

namespace core {

// One answer offered in a stage of a level, in the order of the buttons.
struct StageAnswerData {
    std::shared_ptr<engine::Sprite> spriteIcon;  // the picture on the answer's button
    bool isCorrect = false;                      // true passes the stage
    std::string animationName;                   // the animation that plays the outcome
};

}  // namespace core
