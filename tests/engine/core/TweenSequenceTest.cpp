// Killing a game object's tweens, and sequences: placement on the timeline,
// callbacks, loops that replay from the start values, killing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"

namespace engine {
namespace {

// Durations in these tests are multiples of this step, so a tween of 0.4 ends on its fourth frame.
constexpr double FRAME = 0.1;

// Holds one float to animate. It passes itself as the tween's target, which is how a kill aimed at
// the component's game object finds the tween.
class Opacity : public Component {
public:
    float value = 0;
    // The getter supplies the start value when the tween begins to run, not when it is made.
    // Easing is linear so that expected values are plain fractions of the way from start to end.
    Tween To(float end, float duration) {
        return Tweens::To(
                   this, [this] { return value; }, [this](float v) { value = v; }, end, duration)
            .SetEase(Ease::Linear);
    }
};

class TweenSequenceTest : public ::testing::Test {
protected:
    void Frames(int n) { engine.StepFrames(n, FRAME); }
    Engine engine{std::make_unique<ManualClock>()};
};

TEST_F(TweenSequenceTest, KillingAGameObjectKillsTheTweensOfItsTransformAndComponents) {
    GameObject* view = GameObject::Create("View");
    auto* opacity = view->AddComponent<Opacity>();
    GameObject* child = GameObject::Create("Child", view->GetTransform());
    Tween scale = Tweens::Scale(view->GetTransform(), Vector3::One() * 2, 1);
    Tween fade = opacity->To(1, 1);
    Tween timer = Tweens::Timer(1, view);
    Tween childScale = Tweens::Scale(child->GetTransform(), Vector3::One() * 2, 1);
    // Queued behind a 0.2 timer, so it has not begun when the kill comes after one frame; it has
    // to be found by its target all the same.
    Tween nested = opacity->To(0.5f, 1);
    // Neither the sequence nor its leading timer has a target, so killing by object reaches only
    // the nested entry.
    TweenSequence sequence = Tweens::Sequence().Append(Tweens::Timer(0.2f)).Append(nested);
    Frames(1);
    EXPECT_TRUE(Tweens::IsTweening(view));

    // The transform's, the component's, the object's own and the one inside a sequence.
    EXPECT_EQ(Tweens::Kill(view), 4);
    EXPECT_FALSE(scale.IsActive());
    EXPECT_FALSE(fade.IsActive());
    EXPECT_FALSE(timer.IsActive());
    EXPECT_FALSE(nested.IsActive());
    EXPECT_FALSE(Tweens::IsTweening(view));
    EXPECT_TRUE(childScale.IsActive()) << "a child object's tweens are its own";
    EXPECT_TRUE(sequence.IsActive()) << "the sequence goes on without the killed entry";
}

TEST_F(TweenSequenceTest, AppendJoinAndInsertPlaceEntriesOnTheTimeline) {
    auto* a = GameObject::Create("A")->AddComponent<Opacity>();
    auto* b = GameObject::Create("B")->AddComponent<Opacity>();
    auto* c = GameObject::Create("C")->AddComponent<Opacity>();
    std::vector<std::string> log;
    TweenSequence sequence = Tweens::Sequence()
                                 .Append(a->To(1, 0.4f))        // 0.0 .. 0.4
                                 .Join(b->To(1, 0.2f))          // 0.0 .. 0.2
                                 .AppendInterval(0.2f)          // 0.4 .. 0.6
                                 .Append(b->To(0, 0.2f))        // 0.6 .. 0.8
                                 .Insert(0.3f, c->To(1, 0.2f))  // 0.3 .. 0.5
                                 .InsertCallback(0.5f, [&] { log.push_back("half"); })
                                 .AppendCallback([&] { log.push_back("end"); })
                                 .OnComplete([&] { log.push_back("complete"); });
    // The end of the last appended tween, 0.6 + 0.2. Joined and inserted entries finish earlier
    // and add nothing.
    EXPECT_FLOAT_EQ(sequence.Duration(), 0.8f);
    struct Expect {
        int frame;
        float a, b, c;
    };
    // Each row is a frame and the values of a, b and c after it. Frame 4 is time 0.4, where c is
    // (0.4 - 0.3) / 0.2 = 0.5. In frame 7, b reads 0.5 because its second tween starts from the 1
    // it finds at 0.6, not from the 0 it held when the sequence was built.
    const Expect timeline[] = {
        {1, 0.25f, 0.5f, 0}, {2, 0.5f, 1, 0}, {4, 1, 1, 0.5f}, {5, 1, 1, 1}, {7, 1, 0.5f, 1}, {8, 1, 0, 1},
    };
    int frame = 0;
    for (const Expect& e : timeline) {
        // The table holds absolute frame numbers, so only the difference from the previous row is
        // stepped.
        Frames(e.frame - frame);
        frame = e.frame;
        SCOPED_TRACE(frame);
        EXPECT_NEAR(a->value, e.a, 1e-4f);
        EXPECT_NEAR(b->value, e.b, 1e-4f);
        EXPECT_NEAR(c->value, e.c, 1e-4f);
        if (frame == 4) {
            EXPECT_TRUE(log.empty());
        }
        if (frame == 5) {
            EXPECT_EQ(log, std::vector<std::string>{"half"});
        }
    }
    // The appended callback sits at 0.8, the very end, and still runs before the completion
    // callback.
    EXPECT_EQ(log, (std::vector<std::string>{"half", "end", "complete"}));
    EXPECT_TRUE(sequence.IsComplete());
}

TEST_F(TweenSequenceTest, LoopsReplayFromTheStartValuesAndCallBackEachPass) {
    Transform* panel = GameObject::Create("Panel")->GetTransform();
    // Sets the value that the first pass starts from and that later passes must return to.
    panel->SetLocalScale(Vector3::Zero());
    int passes = 0, completed = 0;
    TweenSequence sequence = Tweens::Sequence()
                                 .Append(Tweens::Scale(panel, Vector3::One(), 0.2f).SetEase(Ease::Linear))
                                 .AppendCallback([&] { ++passes; })
                                 .SetLoops(3)
                                 .OnComplete([&] { ++completed; });
    Frames(1);
    EXPECT_NEAR(panel->LocalScale().x, 0.5f, 1e-4f);
    Frames(2);  // into the second pass: back from zero, not held at one
    // At time 0.3 the first pass, 0.2 long, has called back once and the second is halfway
    // through.
    EXPECT_EQ(passes, 1);
    EXPECT_NEAR(panel->LocalScale().x, 0.5f, 1e-4f);
    Frames(3);
    // Six frames in all cover three passes of 0.2; the callback ran in each, completion only once.
    EXPECT_EQ(passes, 3);
    EXPECT_EQ(completed, 1);
    EXPECT_NEAR(panel->LocalScale().x, 1, 1e-4f);
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(TweenSequenceTest, KillingASequenceStopsOrCompletesEveryEntry) {
    // Each round makes its own object and log. The kill ends the sequence within the round, so no
    // callback outlives the log it captured by reference.
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete ? "complete" : "stop");
        auto* a = GameObject::Create("A")->AddComponent<Opacity>();
        std::vector<std::string> log;
        Tween first = a->To(1, 0.5f).OnComplete([&] { log.push_back("first"); });
        TweenSequence sequence = Tweens::Sequence()
                                     .Append(first)
                                     .AppendCallback([&] { log.push_back("callback"); })
                                     .Append(a->To(0.25f, 0.5f))
                                     .OnComplete([&] { log.push_back("sequence"); });
        Frames(3);
        // Time is 0.3 here, so the first tween stands at 0.3 / 0.5 = 0.6 and the second has not
        // begun.
        sequence.Kill(complete);
        EXPECT_FALSE(sequence.IsActive());
        EXPECT_FALSE(first.IsActive());
        if (complete) {
            // Completing plays out the rest in timeline order, including the callback of an entry
            // and the one between the entries.
            EXPECT_EQ(log, (std::vector<std::string>{"first", "callback", "sequence"}));
            // The second tween's end value is the last one written, over the first one's 1.
            EXPECT_FLOAT_EQ(a->value, 0.25f);
        } else {
            EXPECT_TRUE(log.empty());
            // Ten more frames would have carried the sequence, 1.0 long, past its end.
            Frames(10);
            EXPECT_NEAR(a->value, 0.6f, 1e-4f) << "nothing moves after the kill";
        }
    }
}

TEST_F(TweenSequenceTest, ASequenceDiesWithItsTargetAndRunsOnUnscaledTimeWhenAsked) {
    GameObject* dialog = GameObject::Create("Dialog");
    auto* a = dialog->AddComponent<Opacity>();
    // Stops game time, so the sequence below can advance only on unscaled time.
    engine.GetTime().SetTimeScale(0);
    TweenSequence unscaled = Tweens::Sequence(dialog).Append(a->To(1, 0.4f)).SetUnscaled();
    Frames(2);
    EXPECT_NEAR(a->value, 0.5f, 1e-4f) << "views open while the game is paused";
    // The sequence was created with this object as its target, so it must not outlive it.
    DestroyImmediate(dialog);
    Frames(1);
    EXPECT_FALSE(unscaled.IsActive());
}

TEST_F(TweenSequenceTest, ATweenJoinsOneSequenceOnly) {
    auto* a = GameObject::Create("A")->AddComponent<Opacity>();
    Tween tween = a->To(1, 0.2f);
    TweenSequence first = Tweens::Sequence().Append(tween);
    // The tween already belongs to the first sequence, so this one stays empty with a length of 0.
    TweenSequence second = Tweens::Sequence().Append(tween);
    EXPECT_FLOAT_EQ(first.Duration(), 0.2f);
    EXPECT_FLOAT_EQ(second.Duration(), 0) << "refused, with an error logged";
}

}  // namespace
}  // namespace engine
