#pragma once
#include <string>

#include "core/AnimationCurveSettings.h"
#include "core/BubbleType.h"
#include "engine/math/Vector.h"

namespace core {

// A bubble a level can show; bone and text id together identify it, and a
// bubble event "b_<bone>_<text id>" names it.
struct BubbleData {
    std::string boneName;  // the bone the bubble follows
    std::string textId;    // the text it shows
    BubbleType bubbleType = BubbleType::Speech;
    float duration = 2;  // seconds shown, counted after the delay
    float delay = 0;     // seconds before the show animation and the stay time
    float scale = 1;     // factor on the background's scale
    engine::Vector2 offset;
    bool direction = false;  // true mirrors the background and the text
    bool scaleAnimation = true;
    bool scaleAnimationOverride = false;  // true: scaleAnimationSettings instead of the type's
    AnimationCurveSettings scaleAnimationSettings;
    bool alphaAnimation = true;
    bool alphaAnimationOverride = false;  // true: alphaAnimationSettings instead of the type's
    AnimationCurveSettings alphaAnimationSettings;
};

}  // namespace core
