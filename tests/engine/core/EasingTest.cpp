/*
 * Checks the easing functions: their end points, known values in between, the overshoot parameter,
 * their names, and the wrappers that turn an ease or a curve into a callable. Tests that cover
 * every ease loop over the enum's indices up to EASE_COUNT, so a newly counted ease is included
 * without editing them.
 */
#include "engine/tween/Easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/math/AnimationCurve.h"

namespace engine {
namespace {

// The loops rely on the enum's values running from 0 to EASE_COUNT - 1 without gaps.
Ease EaseAt(int index) {
    return static_cast<Ease>(index);
}

TEST(EasingTest, EveryEaseStartsAtZeroAndEndsAtOne) {
    for (int i = 0; i < EASE_COUNT; ++i) {
        Ease ease = EaseAt(i);
        SCOPED_TRACE(std::string(EaseName(ease)));
        EXPECT_EQ(Evaluate(ease, 0), 0);
        EXPECT_EQ(Evaluate(ease, 1), 1);
        // Out-of-range time is clamped to the ends.
        EXPECT_EQ(Evaluate(ease, -0.5f), 0);
        EXPECT_EQ(Evaluate(ease, 2), 1);
        // Just inside the ends the value is already close to them: no ease jumps.
        EXPECT_NEAR(Evaluate(ease, 1e-5f), 0, 0.01f);
        EXPECT_NEAR(Evaluate(ease, 1 - 1e-5f), 1, 0.01f);
        EXPECT_TRUE(std::isfinite(Evaluate(ease, 0.37f)));
    }
}

TEST(EasingTest, KnownValues) {
    // The In and Out forms mirror each other: OutBounce at 0.5 is 0.765625, so InBounce there is 1
    // - 0.765625 = 0.234375. InBack is negative at 0.5 because it first pulls back below the
    // start.
    const struct {
        Ease ease;
        float t, value;
    } cases[] = {
        {Ease::Linear, 0.3f, 0.3f},         {Ease::OutBounce, 0.5f, 0.765625f},    {Ease::OutBounce, 0.2f, 0.3025f},
        {Ease::OutBounce, 0.8f, 0.94f},     {Ease::OutBounce, 0.95f, 0.98453125f}, {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InOutBounce, 0.5f, 0.5f},    {Ease::InQuad, 0.5f, 0.25f},           {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},   {Ease::InOutCubic, 0.75f, 0.9375f},    {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutSine, 0.5f, 0.70710678f}, {Ease::InOutSine, 0.5f, 0.5f},         {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutCirc, 0.5f, 0.8660254f},  {Ease::InBack, 0.5f, -0.0876975f},     {Ease::OutElastic, 0.5f, 1.015625f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(EaseName(c.ease)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.value, 1e-5f);
    }
}

TEST(EasingTest, BackOvershootIsAdjustable) {
    EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0);
    // With an overshoot of 0 the pull-back vanishes and only the cubic remains, 0.125 at the
    // midpoint.
    EXPECT_NEAR(Evaluate(Ease::InBack, 0.5f, 0), Evaluate(Ease::InCubic, 0.5f), 1e-6f);
    EXPECT_GT(Evaluate(Ease::OutBack, 0.8f, 3), Evaluate(Ease::OutBack, 0.8f));
}

TEST(EasingTest, NamesRoundTripForEveryEase) {
    for (int i = 0; i < EASE_COUNT; ++i) {
        Ease ease = EaseAt(i);
        std::string_view name = EaseName(ease);
        ASSERT_FALSE(name.empty());
        EXPECT_EQ(EaseFromName(name), ease);
    }
    EXPECT_EQ(EaseName(Ease::InOutBounce), "InOutBounce");
    EXPECT_EQ(EaseFromName("OutBack"), Ease::OutBack);
    // Lookup is case-sensitive, and an unknown name gives an empty optional rather than a default
    // ease.
    EXPECT_FALSE(EaseFromName("outback").has_value());
    EXPECT_FALSE(EaseFromName("").has_value());
}

TEST(EasingTest, EaseFunctionsWrapEnumsAndCurves) {
    EaseFunction quad = MakeEaseFunction(Ease::InQuad);
    EXPECT_FLOAT_EQ(quad(0.5f), 0.25f);

    // A curve over 0..2 is read across its whole length.
    EaseFunction fromCurve = CurveEase(AnimationCurve::FromPoints({{0, 0}, {1, 0.8f}, {2, 1}}));
    EXPECT_FLOAT_EQ(fromCurve(0), 0);
    // Time 0.5 maps to 1 on the curve's 0..2 axis, where its key holds 0.8.
    EXPECT_FLOAT_EQ(fromCurve(0.5f), 0.8f);
    EXPECT_FLOAT_EQ(fromCurve(1), 1);
}

}  // namespace
}  // namespace engine
