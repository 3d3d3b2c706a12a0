/*
 * Pins down the edge cases of the scalar float helpers: ties in rounding, conversion to int beyond
 * its range, clamping, wrapping of negative input and angles across the 360 degree seam. The calls
 * are static and keep nothing between them, so each expectation stands alone. Exact comparison is
 * used where the result must be one certain number, and EXPECT_FLOAT_EQ where rounding may differ
 * in the last bits.
 */
#include "engine/math/Mathf.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace engine {
namespace {

// The expected values are whole numbers held as floats, so one row serves both the float and the
// int variant through a cast.
struct RoundCase {
    float input;
    float halfToEven;
    float awayFromZero;
};

TEST(MathfTest, RoundingTiesFollowTheirRule) {
    // 0.49999997 and 8388609 catch rounding done as floor(x + 0.5): in float those sums round up
    // to 1 and 8388610.
    const RoundCase cases[] = {
        {0.5f, 0, 1},   {1.5f, 2, 2},    {2.5f, 2, 3},    {3.5f, 4, 4},
        {-0.5f, 0, -1}, {-1.5f, -2, -2}, {-2.5f, -2, -3}, {0.49999997f, 0, 0},
        {2.6f, 3, 3},   {-2.4f, -2, -2}, {0, 0, 0},       {8388609.0f, 8388609.0f, 8388609.0f},
    };
    for (const RoundCase& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(Mathf::RoundHalfToEven(c.input), c.halfToEven);
        EXPECT_EQ(Mathf::RoundToInt(c.input), static_cast<int>(c.halfToEven));
        EXPECT_EQ(Mathf::RoundAwayFromZero(c.input), c.awayFromZero);
        EXPECT_EQ(Mathf::RoundAwayFromZeroToInt(c.input), static_cast<int>(c.awayFromZero));
    }
}

TEST(MathfTest, FloorAndCeilToInt) {
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::FloorToInt(1.999f), 1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
    EXPECT_EQ(Mathf::CeilToInt(1.001f), 2);
}

TEST(MathfTest, ToIntSaturatesInsteadOfOverflowing) {
    const float inf = std::numeric_limits<float>::infinity();
    // C++ leaves a float to int cast undefined when the value doesn't fit, so the limits must be
    // applied before the cast.
    EXPECT_EQ(Mathf::RoundToInt(1e20f), INT_MAX);
    EXPECT_EQ(Mathf::FloorToInt(-1e20f), INT_MIN);
    EXPECT_EQ(Mathf::CeilToInt(inf), INT_MAX);
    EXPECT_EQ(Mathf::RoundToInt(std::nanf("")), 0);
    EXPECT_TRUE(std::isinf(Mathf::RoundHalfToEven(inf)));
}

TEST(MathfTest, InterpolationClampsWhereNamed) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(10, 20, 1.5f), 20);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(10, 20, 1.5f), 25);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 20, 12.5f), 0.25f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 20, 30), 1);
    // An empty range would divide 0 by 0; the result is fixed at 0.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(5, 5, 5), 0);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5);
    // 0.25 * 0.25 * (3 - 2 * 0.25) = 0.15625, times 10.
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.25f), 1.5625f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, -1), 0);
}

TEST(MathfTest, MoveTowardsNeverOvershoots) {
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, -10, 3), -3);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10);
}

TEST(MathfTest, RepeatAndPingPongWrapNegativeTimes) {
    EXPECT_FLOAT_EQ(Mathf::Repeat(7.5f, 3), 1.5f);
    EXPECT_FLOAT_EQ(Mathf::Repeat(-0.5f, 3), 2.5f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(4, 3), 2);
    EXPECT_FLOAT_EQ(Mathf::PingPong(7, 3), 1);
    // The period is twice the length, here 6: -1 wraps to 5, which lies 1 before the end of the
    // way back.
    EXPECT_FLOAT_EQ(Mathf::PingPong(-1, 3), 1);
}

TEST(MathfTest, AnglesTakeTheShortestWay) {
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
    // Exactly half a turn is ambiguous; it comes out as +180, not -180.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0, 180), 180);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0, 540), 180);
    // 350 + 20 * 0.5 = 360: the result is not wrapped back to 0.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 5), 355);
}

TEST(MathfTest, ApproximatelyIsRelativeWithAFloorNearZero) {
    // Floats near a million are 0.0625 apart, so a fixed small tolerance would reject this pair.
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(Mathf::Approximately(1, 1.0001f));
    EXPECT_TRUE(Mathf::Approximately(0, 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(0, 1e-4f));
}

TEST(MathfTest, SignTreatsZeroAsPositive) {
    EXPECT_EQ(Mathf::Sign(0), 1);
    EXPECT_EQ(Mathf::Sign(-0.1f), -1);
    EXPECT_EQ(Mathf::Sign(3), 1);
}

}  // namespace
}  // namespace engine
