#include "engine/skeleton/Curve.h"

#include <algorithm>
#include <cmath>

namespace engine::skeleton {

namespace {

float ToleranceOf(const Cubic& x) {
    return 1e-6f * std::max(1.0f, std::fabs(x.At(1) - x.d));
}

}  // namespace

float SolveCubicParameter(const Cubic& x, float target, float guess) {
    const float start = x.d, end = x.At(1);
    if (target <= start) return 0;
    if (target >= end) return 1;
    // Newton steps converge in a few iterations on the usual gentle curves;
    // the bracket keeps a flat or badly placed handle from running away.
    const float tolerance = ToleranceOf(x);
    // A Newton step of length h leaves an error of at most bend * h^2 / 2:
    // once that is below the tolerance the step is the answer, unchecked.
    const float halfBend = 0.5f * x.Bend();
    float lo = 0, hi = 1;
    float s = guess > 0 && guess < 1 ? guess : (target - start) / (end - start);
    for (int i = 0; i < 24; ++i) {
        float error = x.At(s) - target;
        if (std::fabs(error) < tolerance) break;
        if (error > 0)
            hi = s;
        else
            lo = s;
        float slope = x.SlopeAt(s);
        float step = slope != 0 ? error / slope : 2.0f;
        float next = s - step;
        if (!(next > lo && next < hi)) {
            s = (lo + hi) * 0.5f;
            continue;
        }
        s = next;
        if (halfBend * step * step < tolerance) break;
    }
    return s;
}

float SolveBezierParameter(float p0, float p1, float p2, float p3, float x) {
    return SolveCubicParameter(Cubic::FromBezier(p0, p1, p2, p3), x, -1);
}

BezierSampler::BezierSampler(float t0, float v0, float t1, float v1, const CurveSegment& curve)
    : _time(Cubic::FromBezier(t0, curve.cx1, curve.cx2, t1)),
      _value(Cubic::FromBezier(v0, curve.cy1, curve.cy2, v1)),
      _start(t0) {
    if (!(t1 > t0)) return;
    const float range = std::max({v0, v1, curve.cy1, curve.cy2}) - std::min({v0, v1, curve.cy1, curve.cy2});
    const float tolerance = TOLERANCE * std::max(1.0f, range);
    for (int steps = 8; steps <= MAX_STEPS && _steps.empty(); steps *= 2) {
        _steps = Tabulate(steps, t0, t1, tolerance);
        _scale = static_cast<float>(steps) / (t1 - t0);
    }
}

std::vector<Cubic> BezierSampler::Tabulate(int steps, float t0, float t1, float tolerance) const {
    const size_t count = static_cast<size_t>(steps);
    const float step = (t1 - t0) / static_cast<float>(steps);
    auto timeAt = [&](size_t k, float fraction) { return t0 + step * (static_cast<float>(k) + fraction); };
    // The value and its change over one step (dv/dt * step) at each table time.
    std::vector<float> value(count + 1), change(count + 1);
    for (size_t k = 0; k <= count; ++k) {
        float s = SolveCubicParameter(_time, timeAt(k, 0), -1);
        float slope = _time.SlopeAt(s);
        if (!(slope > 0)) return {};  // the curve stands still in time here: no rate to tabulate
        value[k] = _value.At(s);
        change[k] = _value.SlopeAt(s) / slope * step;
    }
    std::vector<Cubic> table(count);
    for (size_t k = 0; k < count; ++k) {
        float y0 = value[k], y1 = value[k + 1], d0 = change[k], d1 = change[k + 1];
        table[k] = {2 * (y0 - y1) + d0 + d1, 3 * (y1 - y0) - 2 * d0 - d1, d0, y0};
        for (float fraction : {0.125f, 0.25f, 0.5f, 0.75f, 0.875f})
            if (std::fabs(table[k].At(fraction) - ExactValueAt(timeAt(k, fraction))) > tolerance) return {};
    }
    return table;
}

float BezierSampler::ExactValueAt(float time) const {
    return _value.At(SolveCubicParameter(_time, time, -1));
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
