/*
 * Checks curve evaluation against values worked out by hand, then the ways of building and editing
 * a curve. Keys are kept sorted by time, and a time between two of them is answered by a cubic
 * through both that uses the tangent leaving the first and the one entering the second. Times
 * outside the keys give the nearest end value. The factories and AddKey differ in the tangents
 * they set, so most tests sample between keys, where those show.
 */
#include "engine/math/AnimationCurve.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

TEST(AnimationCurveTest, HermiteSegmentUsesBothTangents) {
    // Worked by hand: p0 = 0, m0 = 2, p1 = 1, m1 = -1 over a segment of length 2.
    AnimationCurve curve{Keyframe(0, 0, 0, 2), Keyframe(2, 1, -1, 0)};
    // Tangents are slopes per unit of time, so they are scaled by the length 2. At time 0.5, a
    // quarter of the way, the first tangent gives 0.140625 * 2 * 2 = 0.5625, the end value 0.15625
    // and the second tangent -0.046875 * 2 * -1 = 0.09375, together 0.8125.
    const struct { float time, value; } cases[] = {{0, 0}, {0.5f, 0.8125f}, {1, 1.25f}, {2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_NEAR(curve.Evaluate(c.time), c.value, 1e-6f);
    }
}

TEST(AnimationCurveTest, HoldsEndValuesBeyondItsKeys) {
    AnimationCurve curve = AnimationCurve::Linear(1, 10, 3, 30);
    EXPECT_EQ(curve.Evaluate(-5), 10);
    EXPECT_EQ(curve.Evaluate(1), 10);
    EXPECT_EQ(curve.Evaluate(3), 30);
    EXPECT_EQ(curve.Evaluate(99), 30);
    // NaN fails every comparison, so it could slip past range checks; the first value is the
    // expected answer.
    EXPECT_EQ(curve.Evaluate(std::nanf("")), 10);
    EXPECT_NEAR(curve.Evaluate(2.5f), 25, 1e-5f);
}

TEST(AnimationCurveTest, DegenerateCurves) {
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0);
    AnimationCurve single{Keyframe(2, 7, 5, 5)};
    // With one key there is no segment, so its tangents of 5 have no effect.
    for (float t : {-1.0f, 2.0f, 10.0f}) EXPECT_EQ(single.Evaluate(t), 7);
    EXPECT_EQ(single.Length(), 0);
    // Equal start and end times would make a segment of length zero, so one key is left.
    EXPECT_EQ(AnimationCurve::Linear(1, 3, 1, 4).KeyCount(), 1);
}

TEST(AnimationCurveTest, InfiniteTangentHoldsUntilTheNextKey) {
    // An infinite slope cannot go through the cubic, which would yield infinity or NaN, so the
    // segment holds its first value until the next key's time.
    AnimationCurve curve{Keyframe(0, 1, 0, Keyframe::STEPPED), Keyframe(1, 5), Keyframe(2, 9)};
    EXPECT_EQ(curve.Evaluate(0.99f), 1);
    EXPECT_EQ(curve.Evaluate(1), 5);
    // The step belongs to the first segment only.
    EXPECT_FLOAT_EQ(curve.Evaluate(1.5f), 7);

    // A step may also be set on the arriving side, and a negative infinity counts as well.
    AnimationCurve stepIn{Keyframe(0, 1), Keyframe(1, 5, -Keyframe::STEPPED, 0)};
    EXPECT_EQ(stepIn.Evaluate(0.5f), 1);
}

TEST(AnimationCurveTest, KeysWithoutTangentsAreLinear) {
    AnimationCurve curve = AnimationCurve::FromPoints({{2, 0}, {0, 0}, {1, 10}});
    ASSERT_EQ(curve.KeyCount(), 3);
    EXPECT_EQ(curve.Keys()[1].time, 1);  // sorted
    EXPECT_NEAR(curve.Evaluate(0.25f), 2.5f, 1e-5f);
    EXPECT_NEAR(curve.Evaluate(1.5f), 5, 1e-5f);
    EXPECT_EQ(curve, AnimationCurve::FromPoints({{0, 0}, {1, 10}, {2, 0}}));

    AnimationCurve added;
    // Two keys give a line of slope 2. After the key at (2, 0) is added, time 1 lies on a flat
    // stretch and time 3 halfway from 0 to 8, so the neighbours' tangents must be worked out anew.
    added.AddKey(0, 0);
    added.AddKey(4, 8);
    EXPECT_NEAR(added.Evaluate(1), 2, 1e-5f);
    // A key added between them bends both segments into straight lines through it.
    added.AddKey(2, 0);
    EXPECT_NEAR(added.Evaluate(1), 0, 1e-5f);
    EXPECT_NEAR(added.Evaluate(3), 4, 1e-5f);
}

TEST(AnimationCurveTest, EaseInOutStartsAndStopsFlat) {
    AnimationCurve curve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_NEAR(curve.Evaluate(0.5f), 0.5f, 1e-6f);
    // 3 * 0.25^2 - 2 * 0.25^3 = 0.1875 - 0.03125.
    EXPECT_NEAR(curve.Evaluate(0.25f), 0.15625f, 1e-6f);  // smoothstep
    EXPECT_EQ(AnimationCurve::Constant(0, 2, 4).Evaluate(1), 4);
}

TEST(AnimationCurveTest, AddKeyKeepsOrderAndReplacesEqualTimes) {
    AnimationCurve curve;
    // AddKey returns the index where the key ended up: time 0 goes in front of time 2, and time 1
    // between them. The second key at time 1 takes the place of the first, so the count stays at
    // 3.
    EXPECT_EQ(curve.AddKey(Keyframe(2, 20)), 0);
    EXPECT_EQ(curve.AddKey(Keyframe(0, 0)), 0);
    EXPECT_EQ(curve.AddKey(Keyframe(1, 10)), 1);
    EXPECT_EQ(curve.AddKey(Keyframe(1, 15)), 1);
    ASSERT_EQ(curve.KeyCount(), 3);
    EXPECT_EQ(curve.Keys()[1].value, 15);
    EXPECT_EQ(curve.StartTime(), 0);
    EXPECT_EQ(curve.EndTime(), 2);
    EXPECT_EQ(curve.Length(), 2);
    curve.RemoveKey(0);
    curve.RemoveKey(7);  // out of range: ignored
    EXPECT_EQ(curve.StartTime(), 1);
}

}  // namespace
}  // namespace engine
