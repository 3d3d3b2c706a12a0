#include "engine/skeleton/Curve.h"

#include <algorithm>
#include <cmath>

namespace engine::skeleton {

namespace {

constexpr float BezierSlope(float p0, float p1, float p2, float p3, float s) {
    float u = 1 - s;
    return 3 * u * u * (p1 - p0) + 6 * u * s * (p2 - p1) + 3 * s * s * (p3 - p2);
}

}  // namespace

float SolveBezierParameter(float p0, float p1, float p2, float p3, float x) {
    if (x <= p0) return 0;
    if (x >= p3) return 1;
    // Newton steps converge in a few iterations on the usual gentle curves;
    // the bracket keeps a flat or badly placed handle from running away.
    float lo = 0, hi = 1;
    float s = (x - p0) / (p3 - p0);
    for (int i = 0; i < 24; ++i) {
        float error = BezierPoint(p0, p1, p2, p3, s) - x;
        if (std::fabs(error) < 1e-6f * std::max(1.0f, std::fabs(p3 - p0))) break;
        if (error > 0)
            hi = s;
        else
            lo = s;
        float slope = BezierSlope(p0, p1, p2, p3, s);
        float next = slope != 0 ? s - error / slope : -1;
        s = (next > lo && next < hi) ? next : (lo + hi) * 0.5f;
    }
    return s;
}

float EvaluateSegment(const CurveSegment& segment, float t0, float v0, float t1, float v1, float time) {
    switch (segment.kind) {
        case CurveKind::Stepped:
            return time >= t1 ? v1 : v0;
        case CurveKind::Bezier: {
            float s = SolveBezierParameter(t0, segment.cx1, segment.cx2, t1, time);
            return BezierPoint(v0, segment.cy1, segment.cy2, v1, s);
        }
        case CurveKind::Linear:
        default: {
            float span = t1 - t0;
            if (span <= 0) return v1;
            return v0 + (v1 - v0) * ((time - t0) / span);
        }
    }
}

}  // namespace engine::skeleton
