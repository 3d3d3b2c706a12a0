#pragma once
// A value over time, defined by keys joined with cubic Hermite segments.
#include <initializer_list>
#include <limits>
#include <span>
#include <vector>

#include "engine/math/Vector.h"

namespace engine {

struct Keyframe {
    // A tangent with this value makes the segment it touches hold the earlier
    // key's value until the next key (a step).
    static constexpr float STEPPED = std::numeric_limits<float>::infinity();
    // A tangent with this value is "not given": the segment it touches uses the
    // slope of the straight line between its two keys, whichever keys those are.
    static constexpr float LINEAR = std::numeric_limits<float>::quiet_NaN();

    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving from the previous key
    float outTangent = 0;  // slope leaving towards the next key

    constexpr Keyframe() = default;
    constexpr Keyframe(float time_, float value_, float inTangent_ = 0, float outTangent_ = 0)
        : time(time_), value(value_), inTangent(inTangent_), outTangent(outTangent_) {}
    constexpr bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys in any order; sorted by time (stable for equal times).
    explicit AnimationCurve(std::vector<Keyframe> keys);
    AnimationCurve(std::initializer_list<Keyframe> keys) : AnimationCurve(std::vector<Keyframe>(keys)) {}

    // A straight line from (t0, v0) to (t1, v1); a single key when t0 == t1.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);
    // Flat tangents at both ends: starts and stops smoothly.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    // Piecewise linear through (time, value) points.
    static AnimationCurve FromPoints(std::span<const Vector2> points);
    static AnimationCurve FromPoints(std::initializer_list<Vector2> points) {
        return FromPoints(std::span<const Vector2>(points.begin(), points.size()));
    }

    // 0 with no keys, the key's value with one; beyond the ends the first or
    // last key's value. Never allocates.
    float Evaluate(float time) const;

    // Inserts keeping the keys sorted; a key at an existing time replaces it.
    // Returns the key's index.
    int AddKey(Keyframe key);
    // A key without tangents: straight lines to its neighbours.
    int AddKey(float time, float value) { return AddKey(Keyframe(time, value, Keyframe::LINEAR, Keyframe::LINEAR)); }
    void RemoveKey(int index);
    void Clear() { _keys.clear(); }

    const std::vector<Keyframe>& Keys() const { return _keys; }
    int KeyCount() const { return static_cast<int>(_keys.size()); }
    bool Empty() const { return _keys.empty(); }
    // Time of the first and last key (0 with no keys).
    float StartTime() const { return _keys.empty() ? 0.0f : _keys.front().time; }
    float EndTime() const { return _keys.empty() ? 0.0f : _keys.back().time; }
    float Length() const { return EndTime() - StartTime(); }

    // LINEAR tangents compare equal to each other.
    bool operator==(const AnimationCurve& other) const;

private:
    std::vector<Keyframe> _keys;
};

}  // namespace engine
