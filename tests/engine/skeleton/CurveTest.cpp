#include <gtest/gtest.h>

#include "engine/skeleton/Curve.h"
#include "engine/skeleton/Skeleton.h"
#include "tests/engine/skeleton/SkeletonFixtures.h"

namespace engine::skeleton {
namespace {

struct SegmentCase {
    const char* name;
    CurveSegment segment;
    float t0, v0, t1, v1, time, expected;
};

// Bézier points worked by hand at curve parameters s = 0.5 and 0.25 for
// p = (0, 10), (0.4, 10), (1.2, 30), (2, 20): x(0.5) = 0.85, y(0.5) = 18.75;
// x(0.25) = 0.36875, y(0.25) = 12.96875.
const SegmentCase SEGMENT_CASES[] = {
    {"linear start", CurveSegment::Linear(), 0, 10, 2, 20, 0, 10},
    {"linear middle", CurveSegment::Linear(), 0, 10, 2, 20, 1, 15},
    {"linear end", CurveSegment::Linear(), 0, 10, 2, 20, 2, 20},
    {"linear zero span", CurveSegment::Linear(), 1, 10, 1, 20, 1, 20},
    {"stepped holds", CurveSegment::Stepped(), 0, 10, 2, 20, 1.999f, 10},
    {"stepped at next key", CurveSegment::Stepped(), 0, 10, 2, 20, 2, 20},
    {"bezier s=0.5", CurveSegment::Bezier(0.4f, 10, 1.2f, 30), 0, 10, 2, 20, 0.85f, 18.75f},
    {"bezier s=0.25", CurveSegment::Bezier(0.4f, 10, 1.2f, 30), 0, 10, 2, 20, 0.36875f, 12.96875f},
    {"bezier start", CurveSegment::Bezier(0.4f, 10, 1.2f, 30), 0, 10, 2, 20, 0, 10},
    {"bezier end", CurveSegment::Bezier(0.4f, 10, 1.2f, 30), 0, 10, 2, 20, 2, 20},
    // Handles on the straight line: the curve is the straight line.
    {"bezier straight", CurveSegment::Bezier(1, 1, 2, 2), 0, 0, 3, 3, 1.3f, 1.3f},
    // Flat handles ease in and out: slow at the ends, exact in the middle.
    {"bezier ease middle", CurveSegment::Bezier(0.5f, 0, 0.5f, 1), 0, 0, 1, 1, 0.5f, 0.5f},
};

TEST(SkeletonCurve, SegmentsEvaluateToHandComputedPoints) {
    for (const auto& c : SEGMENT_CASES) {
        EXPECT_NEAR(EvaluateSegment(c.segment, c.t0, c.v0, c.t1, c.v1, c.time), c.expected, 1e-4f) << c.name;
    }
}

TEST(SkeletonCurve, EasedSegmentStaysBelowLinearEarlyOn) {
    // Flat out-handle: the value lags the straight line in the first half.
    auto ease = CurveSegment::Bezier(0.5f, 0, 0.5f, 1);
    EXPECT_LT(EvaluateSegment(ease, 0, 0, 1, 1, 0.2f), 0.2f);
    EXPECT_GT(EvaluateSegment(ease, 0, 0, 1, 1, 0.8f), 0.8f);
}

// The loader reads per-key "curve" arrays and the timeline applies them:
// rotation 0 -> 100 over 2 s with the Bézier above (values offset by -10).
TEST(SkeletonCurve, LoadedTimelinesUseLinearSteppedAndBezierCurves) {
    auto data = testing::ParseOrFail(R"({
      'bones': [{'name': 'root'}],
      'animations': {
        'linear': {'bones': {'root': {'rotate': [{'value': 0}, {'time': 2, 'value': 10}]}}},
        'stepped': {'bones': {'root': {'rotate': [{'value': 0, 'curve': 'stepped'}, {'time': 2, 'value': 10}]}}},
        'bezier': {'bones': {'root': {'rotate': [{'value': 0, 'curve': [0.4, 0, 1.2, 20]}, {'time': 2, 'value': 10}]}}},
        'xy': {'bones': {'root': {'translate': [
            {'x': 0, 'y': 0, 'curve': [0.5, 2.5, 1.5, 7.5, 0.5, 0, 1.5, 10]}, {'time': 2, 'x': 10, 'y': 10}]}}}
      }
    })");
    ASSERT_TRUE(data);
    Skeleton skeleton(data);
    struct Case {
        const char* animation;
        float time;
        float rotation, x, y;
    };
    const Case cases[] = {
        {"linear", 1, 5, 0, 0},
        {"stepped", 1.9f, 0, 0, 0},
        {"stepped", 2, 10, 0, 0},
        {"bezier", 0.85f, 8.75f, 0, 0},
        // x channel straight (handles on the line), y channel eased (flat handles).
        {"xy", 1, 0, 5, 5},
    };
    for (const auto& c : cases) {
        skeleton.SetToSetupPose();
        data->FindAnimation(c.animation)->Apply(skeleton, c.time, 1);
        const BonePose& pose = skeleton.FindBone("root")->Local();
        EXPECT_NEAR(pose.rotation, c.rotation, 1e-3f) << c.animation << " at " << c.time;
        EXPECT_NEAR(pose.x, c.x, 1e-3f) << c.animation << " at " << c.time;
        EXPECT_NEAR(pose.y, c.y, 1e-3f) << c.animation << " at " << c.time;
    }
    // The eased y channel differs from linear away from the middle.
    skeleton.SetToSetupPose();
    data->FindAnimation("xy")->Apply(skeleton, 0.5f, 1);
    EXPECT_NEAR(skeleton.FindBone("root")->Local().x, 2.5f, 1e-3f);
    EXPECT_LT(skeleton.FindBone("root")->Local().y, 2.0f);
}

}  // namespace
}  // namespace engine::skeleton
