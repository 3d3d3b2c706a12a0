// What a playing entry remembers between frames (the key segment of each
// timeline, the values at an unchanged time, the properties only a fading
// animation keys) must never show: every pose equals the one worked out
// from nothing at the same time, and the tabulated Bézier segments stay on
// the exact curve.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Curve.h"
#include "engine/skeleton/Skeleton.h"
#include "tests/engine/skeleton/SkeletonFixtures.h"

namespace engine::skeleton {
namespace {

// Two bones keyed with every kind of segment: Bézier, linear, stepped and a
// stretch that holds, two-channel translate and scale, a slot colour, an
// attachment switch and a draw order change, over 2 s.
const char* CURVES_FIXTURE = R"({
  'bones': [{'name': 'root'}, {'name': 'arm', 'parent': 'root', 'x': 10, 'rotation': 15}],
  'slots': [
    {'name': 'body', 'bone': 'root', 'attachment': 'body'},
    {'name': 'fist', 'bone': 'arm', 'attachment': 'fist'}
  ],
  'skins': [{'name': 'default', 'attachments': {
    'body': {'body': {'width': 10, 'height': 20}},
    'fist': {'fist': {'width': 4, 'height': 4}, 'open': {'width': 6, 'height': 6}}
  }}],
  'animations': {
    'all': {
      'bones': {
        'root': {
          'rotate': [{'value': 0, 'curve': [0.3, 0, 0.7, 40]}, {'time': 1, 'value': 40, 'curve': [1.2, 40, 1.8, -20]},
                     {'time': 2, 'value': -20}],
          'translate': [{'x': 0, 'y': 0}, {'time': 0.5, 'x': 5, 'y': 5}, {'time': 1.5, 'x': 5, 'y': 5},
                        {'time': 2, 'x': -3, 'y': 1}]
        },
        'arm': {
          'scale': [{'x': 1, 'y': 1, 'curve': 'stepped'}, {'time': 1, 'x': 2, 'y': 0.5}, {'time': 2, 'x': 1, 'y': 1}],
          'shear': [{'time': 0.5, 'x': 0, 'y': 0}, {'time': 1.5, 'x': 10, 'y': -5}]
        }
      },
      'slots': {
        'fist': {
          'rgba': [{'color': 'FFFFFFFF'}, {'time': 2, 'color': '00FF0080'}],
          'attachment': [{'time': 0.7, 'name': 'open'}, {'time': 1.6, 'name': 'fist'}]
        }
      },
      'drawOrder': [{'time': 1, 'offsets': [{'slot': 'body', 'offset': 1}]}, {'time': 1.8}]
    },
    'arm': {'bones': {'arm': {'rotate': [{'value': 0}, {'time': 1, 'value': 90}]}}},
    'left': {'bones': {'root': {'rotate': [{'value': 90}, {'time': 1, 'value': 90}]},
                       'arm': {'rotate': [{'value': 90}, {'time': 1, 'value': 90}]}}},
    'onlyRoot': {'bones': {'root': {'rotate': [{'value': 30}, {'time': 1, 'value': 30}]}}},
    'onlyArm': {'bones': {'arm': {'rotate': [{'value': 30}, {'time': 1, 'value': 30}]}}}
  }
})";

class PoseCacheTest : public ::testing::Test {
protected:
    std::shared_ptr<SkeletonData> data = testing::ParseOrFail(CURVES_FIXTURE);
    Skeleton posed{data};
    Skeleton fresh{data};
    AnimationState state{data};

    // One frame through the state (what the entries remember is used).
    void Frame(float dt) {
        state.Update(dt);
        state.Apply(posed);
    }

    // The pose the state's current entry on track 0 shows, worked out from
    // nothing, equals the state's pose, bone for bone and slot for slot.
    void ExpectSameAsFresh(const std::string& when) {
        const TrackEntry* entry = state.GetCurrent(0);
        ASSERT_NE(entry, nullptr) << when;
        fresh.SetToSetupPose();
        entry->GetAnimation().Apply(fresh, entry->AnimationTime(), 1);
        for (size_t i = 0; i < posed.Bones().size(); ++i) {
            const BonePose &a = posed.Bones()[i].Local(), &b = fresh.Bones()[i].Local();
            EXPECT_FLOAT_EQ(a.rotation, b.rotation) << when << ", bone " << i;
            EXPECT_FLOAT_EQ(a.x, b.x) << when << ", bone " << i;
            EXPECT_FLOAT_EQ(a.y, b.y) << when << ", bone " << i;
            EXPECT_FLOAT_EQ(a.scaleX, b.scaleX) << when << ", bone " << i;
            EXPECT_FLOAT_EQ(a.scaleY, b.scaleY) << when << ", bone " << i;
            EXPECT_FLOAT_EQ(a.shearX, b.shearX) << when << ", bone " << i;
            EXPECT_FLOAT_EQ(a.shearY, b.shearY) << when << ", bone " << i;
        }
        for (size_t i = 0; i < posed.Slots().size(); ++i) {
            EXPECT_EQ(posed.Slots()[i].GetColor(), fresh.Slots()[i].GetColor()) << when << ", slot " << i;
            EXPECT_EQ(posed.Slots()[i].Attachment(), fresh.Slots()[i].Attachment()) << when << ", slot " << i;
        }
        for (size_t i = 0; i < posed.DrawOrder().size(); ++i)
            EXPECT_EQ(posed.DrawOrder()[i]->Index(), fresh.DrawOrder()[i]->Index()) << when << ", draw order " << i;
    }
};

TEST_F(PoseCacheTest, LoopingAndTimeScaleChangesShowThePoseOfTheTime) {
    state.SetAnimation(0, "all", true);
    struct Step {
        const char* what;
        float timeScale, dt;
    };
    // Forward through every segment, over the loop's end (the time jumps
    // back), frozen (the same time again), faster, and back to normal.
    const Step steps[] = {
        {"first frame", 1, 0.01f},        {"inside the first segment", 1, 0.2f},
        {"next segments", 1, 0.45f},      {"several keys at once", 1, 0.9f},
        {"past the loop's end", 1, 0.6f}, {"frozen", 0, 0.3f},
        {"still frozen", 0, 0.3f},        {"twice as fast", 2, 0.4f},
        {"back to normal", 1, 1.0f / 60}, {"a whole loop in one frame", 1, 2.0f},
    };
    for (const auto& step : steps) {
        state.SetTimeScale(step.timeScale);
        Frame(step.dt);
        ExpectSameAsFresh(step.what);
    }
}

TEST_F(PoseCacheTest, APooledEntryPlayingAnotherAnimationStartsAfresh) {
    // Each animation leaves its entry's cursors at 0.75 s before the entry
    // goes back to the pool; the next animation on that entry, at the very
    // same time, has other timelines and other keys.
    for (const char* name : {"all", "arm", "left", "onlyRoot", "all", "onlyArm"}) {
        state.SetAnimation(0, name, false);
        Frame(0.75f);
        ExpectSameAsFresh(std::string(name) + " at 0.75 s");
    }
}

TEST_F(PoseCacheTest, WhatOnlyTheOutgoingAnimationKeysFollowsThePairBeingMixed) {
    // left keys both bones at 90; onlyRoot and onlyArm key one bone each at
    // 30. Half way through a one-second mix out of left, the bone the new
    // animation leaves alone is half way back to its setup rotation.
    auto mixOutOfLeft = [&](const char* into) {
        state.SetAnimation(0, "left", true);
        Frame(0.1f);
        state.SetAnimation(0, into, true)->SetMixDuration(1);
        Frame(0.5f);
    };
    mixOutOfLeft("onlyRoot");
    EXPECT_NEAR(posed.FindBone("root")->Local().rotation, 60, 1e-3f);
    EXPECT_NEAR(posed.FindBone("arm")->Local().rotation, 15 + 45, 1e-3f);  // setup 15: half way from 105
    Frame(1);  // the mix is over; its entries go back to the pool
    // The next entries come from the pool, one of them the entry that mixed
    // onlyRoot out of left: mixing onlyArm out of left fades the other bone.
    mixOutOfLeft("onlyArm");
    EXPECT_NEAR(posed.FindBone("root")->Local().rotation, 45, 1e-3f);
    EXPECT_NEAR(posed.FindBone("arm")->Local().rotation, 15 + 0.5f * (90 + 30), 1e-3f);
}

struct BezierCase {
    const char* name;
    float t0, v0, t1, v1;
    CurveSegment curve;
    int steps;  // of the table; 0: solved exactly
};

TEST(BezierSamplerTest, SamplesStayOnTheExactCurve) {
    const BezierCase cases[] = {
        {"gentle", 0, 0, 1, 40, CurveSegment::Bezier(0.3f, 0, 0.7f, 40), 8},
        {"ease in and out", 0, 0, 1, 1, CurveSegment::Bezier(0.5f, 0, 0.5f, 1), 16},
        {"overshoot", 2, 10, 4, 20, CurveSegment::Bezier(2.4f, 40, 3.2f, -10), 32},
        {"late in a long animation", 30, -5, 30.5f, 5, CurveSegment::Bezier(30.1f, -5, 30.4f, 5), 32},
        // Handles at the keys' own times: the curve stands still in time at
        // both ends, too sharp for any table, and is solved exactly.
        {"vertical ends", 0, 0, 1, 100, CurveSegment::Bezier(0, 0, 1, 100), 0},
    };
    for (const auto& c : cases) {
        BezierSampler sampler(c.t0, c.v0, c.t1, c.v1, c.curve);
        EXPECT_EQ(sampler.Steps(), c.steps) << c.name;
        const float range =
            std::max({c.v0, c.v1, c.curve.cy1, c.curve.cy2}) - std::min({c.v0, c.v1, c.curve.cy1, c.curve.cy2});
        for (int i = 0; i <= 200; ++i) {
            float time = c.t0 + (c.t1 - c.t0) * static_cast<float>(i) / 200;
            EXPECT_NEAR(sampler.ValueAt(time), EvaluateSegment(c.curve, c.t0, c.v0, c.t1, c.v1, time),
                        BezierSampler::TOLERANCE * std::max(1.0f, range))
                << c.name << " at " << time;
        }
    }
}

}  // namespace
}  // namespace engine::skeleton
