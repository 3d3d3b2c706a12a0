#pragma once
// Interpolation between two keys of a timeline channel. A segment is linear,
// stepped (holds the earlier key's value) or a cubic Bézier whose two inner
// control points are given in absolute time and value, as the export format
// stores them.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::skeleton {

enum class CurveKind : uint8_t { Linear, Stepped, Bezier };

struct CurveSegment {
    CurveKind kind = CurveKind::Linear;
    float cx1 = 0, cy1 = 0, cx2 = 0, cy2 = 0;  // Bézier control points, absolute

    static constexpr CurveSegment Linear() { return {}; }
    static constexpr CurveSegment Stepped() { return {CurveKind::Stepped}; }
    static constexpr CurveSegment Bezier(float cx1, float cy1, float cx2, float cy2) {
        return {CurveKind::Bezier, cx1, cy1, cx2, cy2};
    }
};

// A cubic in power form, ((a s + b) s + c) s + d, with its slope: a Bézier
// segment's time or value as a function of the curve parameter s, ready to
// evaluate in three multiply-adds.
struct Cubic {
    float a = 0, b = 0, c = 0, d = 0;

    // The Bézier with end points p0, p3 and inner points p1, p2.
    static constexpr Cubic FromBezier(float p0, float p1, float p2, float p3) {
        return {p3 - p0 + 3 * (p1 - p2), 3 * (p0 - 2 * p1 + p2), 3 * (p1 - p0), p0};
    }
    constexpr float At(float s) const { return ((a * s + b) * s + c) * s + d; }
    constexpr float SlopeAt(float s) const { return (3 * a * s + 2 * b) * s + c; }
    // The largest |second derivative| over 0..1 (it is linear in s).
    constexpr float Bend() const {
        float start = 2 * b, end = 6 * a + 2 * b;
        return (start < 0 ? -start : start) > (end < 0 ? -end : end) ? (start < 0 ? -start : start)
                                                                     : (end < 0 ? -end : end);
    }
};

// The parameter s in 0..1 at which `x` (rising from x.At(0) to x.At(1))
// reaches `target`, by Newton steps from `guess` (outside 0..1: a straight
// line's answer) inside a shrinking bracket. A guess near the answer (last
// frame's parameter) takes a step or two.
float SolveCubicParameter(const Cubic& x, float target, float guess);

// A Bézier segment between two keys readied for sampling at many times.
// Its value as a function of time is tabulated at evenly spaced times with
// its rate of change there, and each step between them is a cubic (Hermite)
// in the fraction of the step, so a sample costs three multiply-adds and no
// solve. Loading tries 8 steps, then 16, 32 and 64, and keeps the first
// table that stays within TOLERANCE of the segment's value range on every
// step, checked against the exact curve. A segment whose handles bend it too
// sharply for any (nearly vertical in time) is solved exactly at every
// sample instead.
class BezierSampler {
public:
    static constexpr int MAX_STEPS = 64;
    static constexpr float TOLERANCE = 1e-4f;  // of max(1, the values' range)

    BezierSampler() = default;
    BezierSampler(float t0, float v0, float t1, float v1, const CurveSegment& curve);

    // t0 <= time <= t1. Inline: it runs for every Bézier-keyed channel of
    // every bone, every frame.
    float ValueAt(float time) const {
        if (_steps.empty()) return ExactValueAt(time);
        float position = (time - _start) * _scale;
        position = position < 0 ? 0 : position;
        size_t step = static_cast<size_t>(position);
        step = step < _steps.size() ? step : _steps.size() - 1;
        return _steps[step].At(position - static_cast<float>(step));
    }
    float ExactValueAt(float time) const;
    // Steps in the table; 0 when every sample is solved exactly.
    int Steps() const { return static_cast<int>(_steps.size()); }

private:
    // The table of `steps` steps, or nothing when it strays from the curve.
    std::vector<Cubic> Tabulate(int steps, float t0, float t1, float tolerance) const;

    Cubic _time, _value;
    float _start = 0;
    float _scale = 0;           // steps per second of the segment
    std::vector<Cubic> _steps;  // value over each step's fraction 0..1
};

// The value at `time` between key (t0, v0) and key (t1, v1), t0 <= time <= t1.
// A Bézier segment is solved for the curve parameter whose time is `time`,
// then its value is read at that parameter.
float EvaluateSegment(const CurveSegment& segment, float t0, float v0, float t1, float v1, float time);

// The parameter s in 0..1 at which a cubic with end points p0, p3 and inner
// points p1, p2 reaches x. Assumes the cubic rises monotonically (control
// times inside the key interval); other inputs still give a clamped answer.
float SolveBezierParameter(float p0, float p1, float p2, float p3, float x);

// The cubic Bézier with points p0..p3 at parameter s.
constexpr float BezierPoint(float p0, float p1, float p2, float p3, float s) {
    float u = 1 - s;
    return u * u * u * p0 + 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s * p3;
}

}  // namespace engine::skeleton
