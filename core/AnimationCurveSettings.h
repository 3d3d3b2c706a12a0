#pragma once
// Durations and curves of a show/hide animation pair (used by the bubbles).
#include "engine/math/AnimationCurve.h"

namespace core {

struct AnimationCurveSettings {
    AnimationCurveSettings();

    engine::AnimationCurve inCurve;  // linear from (0, 0) to (1, 1)
    float inDuration = 0.33f;
    engine::AnimationCurve outCurve;  // linear from (0, 1) to (1, 0)
    float outDuration = 0.33f;
};

}  // namespace core
