#pragma once
// Interpolation between two keys of a timeline channel. A segment is linear,
// stepped (holds the earlier key's value) or a cubic Bézier whose two inner
// control points are given in absolute time and value, as the export format
// stores them.
#include <cstdint>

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
