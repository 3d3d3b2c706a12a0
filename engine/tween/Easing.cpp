/*
 * Maps normalised time to eased progress with one closed formula per curve, and converts eases to
 * and from their text names. Evaluate settles the two ends itself and passes just the times
 * strictly between them to Interior, which picks the formula. MakeEaseFunction wraps that path in
 * a callable, while CurveEase bypasses it and samples a keyed curve instead. Nothing here keeps
 * mutable state, so calls may come in any order.
 */
#include "engine/tween/Easing.h"

#include <array>
#include <cmath>
#include <utility>

#include "engine/math/AnimationCurve.h"
#include "engine/math/Mathf.h"

namespace engine {

namespace {

constexpr float PI = Mathf::PI;

// Four parabolas, each touching 1 where it meets the next. n1 is d1 squared, so at t = 1 / d1 the
// first arc gives 1, and the second gives 0.25 + 0.75 = 1 at the same point. Changing one constant
// alone opens a jump between arcs.
float OutBounce(float t) {
    constexpr float n1 = 7.5625f;
    constexpr float d1 = 2.75f;
    if (t < 1 / d1) return n1 * t * t;
    if (t < 2 / d1) {
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
    }
    if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
    }
    t -= 2.625f / d1;
    return n1 * t * t + 0.984375f;
}

// Small integer powers by multiplication; cheaper than std::pow per frame.
float IntPow(float x, int n) {
    // Starting from x means n must be at least 1; InOutPow's n - 1 meets this because its powers
    // start at 2.
    float r = x;
    for (int i = 1; i < n; ++i) r *= x;
    return r;
}
float InPow(float t, int n) {
    return IntPow(t, n);
}
float OutPow(float t, int n) {
    return 1 - IntPow(1 - t, n);
}
float InOutPow(float t, int n) {
    // The factor 2^(n-1) makes the halves meet at 0.5: for n = 3, 4 * 0.125 = 0.5, and the other
    // half gives 1 - 1 / 2.
    return t < 0.5f ? IntPow(2.0f, n - 1) * IntPow(t, n) : 1 - IntPow(-2 * t + 2, n) / 2;
}

// Expects t strictly between 0 and 1, which keeps the square roots of the Circ cases real. c1 is
// the overshoot and matters to the Back cases alone.
float Interior(Ease ease, float t, float c1) {
    constexpr float c4 = (2 * PI) / 3;
    constexpr float c5 = (2 * PI) / 4.5f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * PI / 2);
        case Ease::OutSine:
            return std::sin(t * PI / 2);
        case Ease::InOutSine:
            return -(std::cos(PI * t) - 1) / 2;
        case Ease::InQuad:
            return InPow(t, 2);
        case Ease::OutQuad:
            return OutPow(t, 2);
        case Ease::InOutQuad:
            return InOutPow(t, 2);
        case Ease::InCubic:
            return InPow(t, 3);
        case Ease::OutCubic:
            return OutPow(t, 3);
        case Ease::InOutCubic:
            return InOutPow(t, 3);
        case Ease::InQuart:
            return InPow(t, 4);
        case Ease::OutQuart:
            return OutPow(t, 4);
        case Ease::InOutQuart:
            return InOutPow(t, 4);
        case Ease::InQuint:
            return InPow(t, 5);
        case Ease::OutQuint:
            return OutPow(t, 5);
        case Ease::InOutQuint:
            return InOutPow(t, 5);
        case Ease::InExpo:
            return std::pow(2.0f, 10 * t - 10);
        case Ease::OutExpo:
            return 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
        case Ease::InCirc:
            return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc:
            return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
        case Ease::InElastic:
            return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * c4);
        case Ease::OutElastic:
            return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * c4) + 1;
        case Ease::InOutElastic:
            // At t = 0.5 the sine's argument is -1.125 * c5 = -PI / 2, so both branches give 0.5.
            return t < 0.5f ? -(std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c5)) / 2
                            : (std::pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c5)) / 2 + 1;
        case Ease::InBack:
            return (c1 + 1) * t * t * t - c1 * t * t;
        case Ease::OutBack: {
            float u = t - 1;
            return 1 + (c1 + 1) * u * u * u + c1 * u * u;
        }
        case Ease::InOutBack: {
            float c2 = c1 * 1.525f;
            return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c2 + 1) * 2 * t - c2)) / 2
                            : (std::pow(2 * t - 2, 2.0f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
        }
        case Ease::InBounce:
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    // Reached only by a value outside the enumerators, which then eases linearly.
    return t;
}

// Indexed by the enum's value, so the order must match Ease exactly.
constexpr std::array<std::string_view, EASE_COUNT> NAMES = {
    "Linear",       "InSine",     "OutSine",   "InOutSine", "InQuad",     "OutQuad",   "InOutQuad",   "InCubic",
    "OutCubic",     "InOutCubic", "InQuart",   "OutQuart",  "InOutQuart", "InQuint",   "OutQuint",    "InOutQuint",
    "InExpo",       "OutExpo",    "InOutExpo", "InCirc",    "OutCirc",    "InOutCirc", "InElastic",   "OutElastic",
    "InOutElastic", "InBack",     "OutBack",   "InOutBack", "InBounce",   "OutBounce", "InOutBounce",
};

}  // namespace

float Evaluate(Ease ease, float t, float overshoot) {
    // The ends are returned exactly: several formulas only approach 0 or 1
    // (the exponential ones), and a tween must land on its target value.
    if (!(t > 0)) return 0;  // also NaN
    if (t >= 1) return 1;
    return Interior(ease, t, overshoot);
}

std::string_view EaseName(Ease ease) {
    // A negative value turns into a huge index and fails the bounds check, giving an empty view.
    auto index = static_cast<size_t>(ease);
    return index < NAMES.size() ? NAMES[index] : std::string_view{};
}

std::optional<Ease> EaseFromName(std::string_view name) {
    for (size_t i = 0; i < NAMES.size(); ++i) {
        if (NAMES[i] == name) return static_cast<Ease>(i);
    }
    return std::nullopt;
}

EaseFunction MakeEaseFunction(Ease ease, float overshoot) {
    return [ease, overshoot](float t) { return Evaluate(ease, t, overshoot); };
}

EaseFunction CurveEase(AnimationCurve curve) {
    // Read before the curve is moved into the closure. Unlike Evaluate, the closure neither clamps
    // t nor forces the ends to 0 and 1.
    float end = curve.EndTime();
    return [curve = std::move(curve), end](float t) { return curve.Evaluate(t * end); };
}

}  // namespace engine
