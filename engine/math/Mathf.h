#pragma once
// Scalar helpers shared by the engine and the game. Angles are in degrees
// unless a name says otherwise.
#include <cfloat>
#include <climits>
#include <cmath>

namespace engine {

struct Mathf {
    static constexpr float PI = 3.14159265358979323846f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;

    static constexpr float Clamp(float v, float min, float max) { return v < min ? min : (v > max ? max : v); }
    static constexpr int Clamp(int v, int min, int max) { return v < min ? min : (v > max ? max : v); }
    static constexpr float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }

    static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // Where v lies between a and b as 0..1 (clamped); 0 when a == b.
    static constexpr float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
    // Steps from current towards target by at most maxDelta, never past it.
    static constexpr float MoveTowards(float current, float target, float maxDelta) {
        float d = target - current;
        return (d <= maxDelta && d >= -maxDelta) ? target : current + (d > 0 ? maxDelta : -maxDelta);
    }
    // Hermite smoothing of t between from and to (t clamped to 0..1).
    static constexpr float SmoothStep(float from, float to, float t) {
        t = Clamp01(t);
        t = t * t * (3.0f - 2.0f * t);
        return from + (to - from) * t;
    }

    // t wrapped into [0, length), also for negative t.
    static float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
    // t bouncing between 0 and length.
    static float PingPong(float t, float length) {
        t = Repeat(t, length * 2.0f);
        return length - std::fabs(t - length);
    }
    // Shortest signed turn from current to target, in (-180, 180].
    static float DeltaAngle(float current, float target) {
        float d = Repeat(target - current, 360.0f);
        return d > 180.0f ? d - 360.0f : d;
    }
    // Lerp along the shortest way round (t clamped).
    static float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
    static float MoveTowardsAngle(float current, float target, float maxDelta) {
        float d = DeltaAngle(current, target);
        if (-maxDelta < d && d < maxDelta) return target;
        return MoveTowards(current, current + d, maxDelta);
    }

    // Equal within a relative tolerance, with a small absolute floor so values
    // near zero compare sensibly.
    static bool Approximately(float a, float b) {
        return std::fabs(b - a) <= std::fmax(1e-6f * std::fmax(std::fabs(a), std::fabs(b)), FLT_EPSILON * 8.0f);
    }
    // 1 for zero and positive values, -1 for negative ones.
    static constexpr float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

    // Nearest integer, ties to the even neighbour (2.5 -> 2, 3.5 -> 4, -0.5 -> 0).
    // Independent of the floating-point rounding mode. Coin counts and
    // formatted numbers round this way.
    static float RoundHalfToEven(float v) {
        if (!std::isfinite(v)) return v;
        float f = std::floor(v);
        float frac = v - f;  // exact for floats
        if (frac > 0.5f) return f + 1.0f;
        if (frac < 0.5f) return f;
        return std::fmod(f, 2.0f) == 0.0f ? f : f + 1.0f;
    }
    // Ties away from zero (2.5 -> 3, -2.5 -> -3).
    static float RoundAwayFromZero(float v) { return std::round(v); }

    // The *ToInt helpers saturate at the int range and give 0 for NaN, so bad
    // data never turns into undefined behaviour.
    static int RoundToInt(float v) { return ToIntSaturated(RoundHalfToEven(v)); }
    static int FloorToInt(float v) { return ToIntSaturated(std::floor(v)); }
    static int CeilToInt(float v) { return ToIntSaturated(std::ceil(v)); }
    static int RoundAwayFromZeroToInt(float v) { return ToIntSaturated(std::round(v)); }

private:
    static int ToIntSaturated(float integral) {
        if (std::isnan(integral)) return 0;
        // 2^31 is exactly representable; INT_MAX is not, so compare against 2^31.
        if (integral >= 2147483648.0f) return INT_MAX;
        if (integral <= -2147483648.0f) return INT_MIN;
        return static_cast<int>(integral);
    }
};

}  // namespace engine
