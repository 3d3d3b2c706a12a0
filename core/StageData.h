#pragma once
#include <string>
#include <vector>

#include "core/StageAnswerData.h"

namespace core {

// One stage of a level: an intro played once, an idle animation while the
// answers are offered, and the answers.
struct StageData {
    StageData() { answers.reserve(2); }

    std::string introAnimation;  // may be empty
    std::string idleAnimation;   // may be empty
    bool loopIdle = true;
    std::vector<StageAnswerData> answers;
};

}  // namespace core
