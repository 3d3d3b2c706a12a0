#pragma once
// Easing functions: maps of normalised time 0..1 to progress, 0 at the start
// and exactly 1 at the end (Elastic and Back overshoot in between).
#include <functional>
#include <optional>
#include <string_view>

namespace engine {

class AnimationCurve;

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

// Number of Ease values; they run 0..EASE_COUNT-1 with no gaps.
inline constexpr int EASE_COUNT = static_cast<int>(Ease::InOutBounce) + 1;
// How far the Back eases pull past their ends (about 10%).
inline constexpr float DEFAULT_OVERSHOOT = 1.70158f;

// t is clamped to 0..1. `overshoot` is used by the Back eases only.
float Evaluate(Ease ease, float t, float overshoot = DEFAULT_OVERSHOOT);

// Names exactly as the enumerators ("OutBounce"), as templates and settings write them.
std::string_view EaseName(Ease ease);
std::optional<Ease> EaseFromName(std::string_view name);

// A custom easing: normalised time in, progress out.
using EaseFunction = std::function<float(float)>;

EaseFunction MakeEaseFunction(Ease ease, float overshoot = DEFAULT_OVERSHOOT);
// Reads the curve from time 0 to its last key's time: input u samples the
// curve at u * EndTime(); the output is the curve's value there.
EaseFunction CurveEase(AnimationCurve curve);

}  // namespace engine
