/*
 * Builds keyframe curves and evaluates them as cubic Hermite segments. The keys stay sorted by
 * time: the constructor sorts them, the factories go through it, and AddKey inserts in place.
 * Evaluate depends on that order for its binary search. Infinite and NaN tangents are markers,
 * resolved in Evaluate before any Hermite arithmetic.
 */
#include "engine/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

bool ByTime(const Keyframe& a, const Keyframe& b) {
    return a.time < b.time;
}

// NaN never equals itself, so without the second test two curves with LINEAR tangents would always
// differ.
bool SameTangent(float a, float b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : _keys(std::move(keys)) {
    std::stable_sort(_keys.begin(), _keys.end(), ByTime);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would make the slope below divide by zero; the end value wins.
    if (t0 == t1) return AnimationCurve({Keyframe(t0, v1)});
    float slope = (v1 - v0) / (t1 - t0);
    return AnimationCurve({Keyframe(t0, v0, slope, slope), Keyframe(t1, v1, slope, slope)});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    if (t0 == t1) return AnimationCurve({Keyframe(t0, value)});
    return AnimationCurve({Keyframe(t0, value), Keyframe(t1, value)});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve({Keyframe(t0, v1)});
    // Tangents default to 0, which gives the smooth ends. From 0 to 10, a quarter of the way along
    // yields 1.5625 instead of 2.5.
    return AnimationCurve({Keyframe(t0, v0), Keyframe(t1, v1)});
}

AnimationCurve AnimationCurve::FromPoints(std::span<const Vector2> points) {
    std::vector<Keyframe> keys;
    keys.reserve(points.size());
    for (Vector2 p : points) keys.emplace_back(p.x, p.y, Keyframe::LINEAR, Keyframe::LINEAR);
    return AnimationCurve(std::move(keys));
}

float AnimationCurve::Evaluate(float time) const {
    if (_keys.empty()) return 0.0f;
    // NaN has to be caught here: it fails every comparison, so the search below would return end()
    // and be dereferenced.
    if (time <= _keys.front().time || std::isnan(time)) return _keys.front().value;
    if (time >= _keys.back().time) return _keys.back().value;

    // First key strictly after `time`; it exists and is not the first key.
    auto next =
        std::upper_bound(_keys.begin(), _keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    // Here k0.time <= time < k1.time, so dt is above zero even when keys share a time.
    const Keyframe& k1 = *next;
    const Keyframe& k0 = *(next - 1);
    float m0 = k0.outTangent;
    float m1 = k1.inTangent;
    // Checked first, since an infinite tangent would spoil the sums below. One on either side of
    // the segment is enough, and its sign does not matter.
    if (std::isinf(m0) || std::isinf(m1)) return k0.value;

    float dt = k1.time - k0.time;
    if (std::isnan(m0) || std::isnan(m1)) {
        float slope = (k1.value - k0.value) / dt;
        if (std::isnan(m0)) m0 = slope;
        if (std::isnan(m1)) m1 = slope;
    }
    float s = (time - k0.time) / dt;
    float s2 = s * s;
    float s3 = s2 * s;
    // The four weights blend the end values and the end slopes. Slopes are per unit of time while
    // s runs from 0 to 1, hence the factor dt on both tangents.
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    return h00 * k0.value + h10 * dt * m0 + h01 * k1.value + h11 * dt * m1;
}

int AnimationCurve::AddKey(Keyframe key) {
    auto at = std::lower_bound(_keys.begin(), _keys.end(), key, ByTime);
    if (at != _keys.end() && at->time == key.time) {
        *at = key;
    } else {
        // Inserting may reallocate and invalidate the old iterator, so the returned one is kept
        // for the index.
        at = _keys.insert(at, key);
    }
    return static_cast<int>(at - _keys.begin());
}

bool AnimationCurve::operator==(const AnimationCurve& other) const {
    return std::equal(_keys.begin(), _keys.end(), other._keys.begin(), other._keys.end(),
                      [](const Keyframe& a, const Keyframe& b) {
                          return a.time == b.time && a.value == b.value && SameTangent(a.inTangent, b.inTangent) &&
                                 SameTangent(a.outTangent, b.outTangent);
                      });
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= KeyCount()) return;
    _keys.erase(_keys.begin() + index);
}

}  // namespace engine
