// Timing, easing, completion and killing of tweens, seen through the values
// they write and the callbacks they make.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/math/AnimationCurve.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"

namespace engine {
namespace {

// Seconds per frame. Durations below are chosen against it: a tween of 1 s lasts ten frames, and
// one of 0.33 s ends inside its fourth.
constexpr double FRAME = 0.1;

// Each test gets its own engine, and time moves only when Frames steps it, so a count of frames
// fixes how far a tween has come. `value` and `writes` are what the tests look at.
class TweenTest : public ::testing::Test {
protected:
    void Frames(int n) { engine.StepFrames(n, FRAME); }
    // A tween of `value`, which the test owns, so it has no target.
    Tween ValueTween(float end, float duration) {
        // Both lambdas capture the fixture, so the tween reads its start from `value` and writes
        // back to it.
        return Tweens::To(
            nullptr, [this] { return value; },
            [this](float v) {
                value = v;
                // Counting the writes tells a tween that has stopped from one that keeps writing
                // the same number.
                ++writes;
            },
            end, duration);
    }

    Engine engine{std::make_unique<ManualClock>()};
    float value = 0;
    int writes = 0;
};

TEST_F(TweenTest, ValuesAtKnownTimes) {
    // Each case runs from 0 to 10 over 1 s, so the expected value is ten times the eased progress.
    // OutBounce at 0.2 is 7.5625 * 0.2 * 0.2 = 0.3025, giving 3.025; OutQuad at 0.5 is 1 - 0.5 *
    // 0.5 = 0.75, giving 7.5. The curve's keys span 0 to 2 and are stretched over the tween, so
    // five frames land on its middle key and give 10.
    const struct {
        std::string name;
        std::optional<Ease> ease;
        EaseFunction custom;
        int frames;
        float expected;
    } cases[] = {
        {"Linear 0.3 s", Ease::Linear, {}, 3, 3.0f},
        {"Linear end", Ease::Linear, {}, 10, 10.0f},
        {"OutBounce 0.2 s", Ease::OutBounce, {}, 2, 3.025f},
        {"OutBounce 0.5 s", Ease::OutBounce, {}, 5, 7.65625f},
        {"OutBounce 0.8 s", Ease::OutBounce, {}, 8, 9.4f},
        {"OutBounce end", Ease::OutBounce, {}, 10, 10.0f},
        {"default ease (OutQuad) 0.5 s", std::nullopt, {}, 5, 7.5f},
        {"custom function 0.5 s", std::nullopt, [](float t) { return t * t; }, 5, 2.5f},
        // A curve up and back down: its last value is kept, not forced to the end value.
        {"curve 0.25 s", std::nullopt, CurveEase(AnimationCurve::FromPoints({{0, 0}, {1, 1}, {2, 0}})), 5, 10.0f},
        {"curve end", std::nullopt, CurveEase(AnimationCurve::FromPoints({{0, 0}, {1, 1}, {2, 0}})), 10, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        value = 0;
        Tween tween = ValueTween(10, 1);
        // A case with neither an ease nor a function leaves the tween on its default ease; an
        // empty EaseFunction tests as false.
        if (c.ease) tween.SetEase(*c.ease);
        if (c.custom) tween.SetEase(c.custom);
        Frames(c.frames);
        EXPECT_NEAR(value, c.expected, 1e-4f);
        // Most cases stop before the tween ends, and one left running would go on writing to
        // `value` during the next case.
        tween.Kill();
    }
}

TEST_F(TweenTest, EndsExactlyOnItsEndValueAndStops) {
    Tween tween = ValueTween(0.7f, 0.33f).SetEase(Ease::OutExpo);
    // Three frames make 0.3 s, just short of 0.33 s; the fourth overshoots the end.
    Frames(3);
    EXPECT_TRUE(tween.IsActive());
    Frames(1);
    // Compared exactly: the plain OutExpo formula, 1 - 2^(-10t), gives only about 0.999 at t = 1,
    // so the end value has to be reached without that gap.
    EXPECT_EQ(value, 0.7f);
    EXPECT_TRUE(tween.IsComplete());
    EXPECT_FALSE(tween.IsActive());
    int writesAtEnd = writes;
    // A value the tween would never write, so that a late write shows up here as well as in the
    // count.
    value = 5;
    Frames(3);
    EXPECT_EQ(writes, writesAtEnd);
    EXPECT_EQ(value, 5);
}

TEST_F(TweenTest, DelayHoldsTheTweenAndTheStartIsReadWhenItEnds) {
    Tween tween = ValueTween(10, 0.5f).SetEase(Ease::Linear).SetDelay(0.5f);
    Frames(4);
    EXPECT_EQ(writes, 0);
    EXPECT_TRUE(tween.IsActive());
    value = 5;  // someone else moved the value during the delay
    Frames(3);  // the delay ends on the fifth frame; two frames of tween time follow
    // Seven frames less the delay leave 0.2 s of 0.5 s. From a start of 5 that gives 5 + 5 * 0.4 =
    // 7; a start read when the tween was made would give 4.
    EXPECT_NEAR(value, 5 + 5 * 0.2f / 0.5f, 1e-4f);
    Frames(3);
    EXPECT_EQ(value, 10);
    EXPECT_TRUE(tween.IsComplete());
}

TEST_F(TweenTest, TimeLeftOverFromTheDelayCountsAsTweenTime) {
    ValueTween(1, 1).SetEase(Ease::Linear).SetDelay(0.25f);
    // The delay ends halfway through the third frame. The other 0.05 s of that frame already moves
    // the tween, so delays that are no multiple of the frame cost no time.
    Frames(3);
    EXPECT_NEAR(value, 0.05f, 1e-4f);
}

TEST_F(TweenTest, GameTimeTweensStopAtTimeScaleZeroAndUnscaledOnesGoOn) {
    engine.GetTime().SetTimeScale(0);
    for (bool unscaled : {false, true}) {
        SCOPED_TRACE(unscaled ? "unscaled" : "game time");
        value = 0;
        Tween tween = ValueTween(1, 1).SetEase(Ease::Linear).SetUnscaled(unscaled);
        Frames(5);
        // Five frames are half of the 1 s duration for the unscaled tween, while the other has
        // seen no time pass. Neither has ended, so both are still active.
        EXPECT_NEAR(value, unscaled ? 0.5f : 0.0f, 1e-4f);
        EXPECT_TRUE(tween.IsActive());
        tween.Kill();
    }
}

TEST_F(TweenTest, OnCompleteRunsOnceAtTheEnd) {
    std::vector<float> seen;
    // The callback records `value` as it finds it, so the 1.0 expected below also proves that the
    // last write comes before the callback.
    Tween tween = ValueTween(1, 0.3f).OnComplete([&] { seen.push_back(value); });
    Frames(2);
    EXPECT_TRUE(seen.empty());
    // The tween ends on the third frame; the frames after it would expose a second call.
    Frames(5);
    EXPECT_EQ(seen, std::vector<float>{1.0f});
    tween.Kill(true);  // already complete: nothing more happens
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(TweenTest, ZeroDurationCompletesOnItsFirstStep) {
    int completed = 0;
    ValueTween(3, 0).OnComplete([&] { ++completed; });
    Frames(1);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, KillStopsWithOrWithoutCompleting) {
    const struct {
        bool complete;
        bool byTarget;
        bool delayed;  // killed while still waiting out its delay
    } cases[] = {
        {false, false, false}, {true, false, false}, {false, true, false},
        {true, true, false},   {true, false, true},  {false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "complete=" << c.complete << " byTarget=" << c.byTarget
                                        << " delayed=" << c.delayed);
        GameObject* go = GameObject::Create("Target");
        value = 0;
        int completed = 0;
        Tween tween = Tweens::To(
                          go, [this] { return value; }, [this](float v) { value = v; }, 10.0f, 1)
                          .SetEase(Ease::Linear)
                          .SetDelay(c.delayed ? 1.0f : 0.0f)
                          .OnComplete([&] { ++completed; });
        // Leaves an undelayed tween at 3 and a delayed one at 0, not yet started.
        Frames(3);
        float before = value;
        if (c.byTarget)
            EXPECT_EQ(Tweens::Kill(go, c.complete), 1);
        else
            tween.Kill(c.complete);
        EXPECT_FALSE(tween.IsActive());
        // A tween killed without completing is inactive but does not count as complete.
        EXPECT_EQ(tween.IsComplete(), c.complete);
        EXPECT_FALSE(Tweens::IsTweening(go));
        // Completing writes the end value even for a tween still in its delay, which had written
        // nothing so far.
        EXPECT_EQ(value, c.complete ? 10.0f : before);
        EXPECT_EQ(completed, c.complete ? 1 : 0);
        // Thirteen frames in all pass both the natural end of an undelayed tween and the delay of
        // the others, so a tween that was merely paused would move or call back here.
        Frames(10);
        EXPECT_EQ(value, c.complete ? 10.0f : before);
        EXPECT_EQ(completed, c.complete ? 1 : 0);
        DestroyImmediate(go);
    }
}

TEST_F(TweenTest, KillByTargetLeavesOtherTargetsAlone) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    Tween ofA1 = Tweens::Scale(a->GetTransform(), Vector3(2, 2, 2), 1);
    Tween ofA2 = Tweens::MoveLocal(a->GetTransform(), Vector3(1, 0, 0), 1);
    Tween ofB = Tweens::Scale(b->GetTransform(), Vector3(2, 2, 2), 1);
    Frames(1);
    EXPECT_TRUE(Tweens::IsTweening(a->GetTransform()));
    EXPECT_TRUE(Tweens::IsTweening(a));  // a game object stands for its transform too
    // Both tweens of A go, whichever property they move, because they share the transform as their
    // target.
    EXPECT_EQ(Tweens::Kill(a->GetTransform()), 2);
    EXPECT_FALSE(ofA1.IsActive());
    EXPECT_FALSE(ofA2.IsActive());
    EXPECT_TRUE(ofB.IsActive());
    EXPECT_TRUE(Tweens::IsTweening(b->GetTransform()));
}

TEST_F(TweenTest, LoopsRestartFromTheStart) {
    int completed = 0;
    Tween tween = ValueTween(1, 0.5f).SetEase(Ease::Linear).SetLoops(2).OnComplete([&] { ++completed; });
    // The first pass ends exactly on 1, but the tween stays active because a second pass is due.
    Frames(5);
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(tween.IsActive());
    Frames(1);
    // One frame into the second pass is 0.1 of 0.5 s, counted from 0 again and not from the 1 just
    // reached.
    EXPECT_NEAR(value, 0.2f, 1e-4f);
    Frames(4);
    EXPECT_EQ(value, 1);
    // One call for both passes together, not one for each.
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(tween.IsActive());

    // A loop count of -1 has no end: fifty frames are 5 s, or 25 passes of 0.2 s.
    Tween forever = ValueTween(1, 0.2f).SetLoops(-1);
    Frames(50);
    EXPECT_TRUE(forever.IsActive());
}

TEST_F(TweenTest, TimerCompletesAfterItsDuration) {
    int fired = 0;
    // The returned handle is dropped at once, and the timer still fires: a handle does not keep
    // its tween alive.
    Tweens::Timer(0.5f).OnComplete([&] { ++fired; });
    Frames(4);
    EXPECT_EQ(fired, 0);
    Frames(1);
    EXPECT_EQ(fired, 1);
}

TEST_F(TweenTest, EmptyAndFinishedHandlesIgnoreCalls) {
    Tween empty;
    // Calls on an empty handle can still be chained, and the callback given to it must not run
    // even though Kill asks for completion.
    empty.SetDelay(1).SetEase(Ease::InBack).OnComplete([] { FAIL(); }).Kill(true);
    EXPECT_FALSE(empty.IsActive());
    EXPECT_FALSE(empty.IsComplete());

    Tween done = ValueTween(1, 0.1f);
    Frames(1);
    // A callback added after the end is not made up for, neither at once nor by Kill(true).
    done.OnComplete([] { FAIL(); }).Kill(true);
    EXPECT_TRUE(done.IsComplete());
}

TEST_F(TweenTest, AThrowingSetterKillsOnlyItsTweenWithAnError) {
    ScopedLogCapture log;
    Tween bad = Tweens::To(
        nullptr, [] { return 0.0f; }, [](float) { throw std::runtime_error("setter broke"); }, 1.0f, 1);
    // Made after the failing tween, it shows that the exception does not cut short the update of
    // the others.
    Tween good = ValueTween(1, 1);
    Frames(2);
    EXPECT_FALSE(bad.IsActive());
    EXPECT_TRUE(good.IsActive());
    EXPECT_GT(value, 0);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "setter broke"));
}

TEST_F(TweenTest, TransformHelpersWithoutATransformLogAndReturnAnEmptyHandle) {
    ScopedLogCapture log;
    Tween tween = Tweens::Scale(nullptr, Vector3::One(), 1);
    EXPECT_FALSE(tween.IsValid());
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Tweens::Scale was given no transform"));
}

}  // namespace
}  // namespace engine
