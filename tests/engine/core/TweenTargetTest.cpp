// Tweens and the objects they animate: lifetime, several tweens of one value,
// and callbacks that make and kill tweens in the middle of a pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"

namespace engine {
namespace {

constexpr double FRAME = 0.1;

// A component with a float and a colour to animate, in the way a UI group's
// opacity or an image's colour would be.
class Fader : public Component {
public:
    float Alpha() const { return _alpha; }
    void SetAlpha(float alpha) {
        _alpha = alpha;
        ++writes;
    }
    Tween FadeTo(float alpha, float duration) {
        return Tweens::To(
            this, [this] { return Alpha(); }, [this](float a) { SetAlpha(a); }, alpha, duration);
    }

    Color tint = Color::White();
    int writes = 0;

private:
    float _alpha = 0;
};

class TweenTargetTest : public ::testing::Test {
protected:
    void Frames(int n) { engine.StepFrames(n, FRAME); }
    Fader* MakeFader(const std::string& name = "Fader") { return GameObject::Create(name)->AddComponent<Fader>(); }

    Engine engine{std::make_unique<ManualClock>()};
};

TEST_F(TweenTargetTest, ADestroyedTargetsTweenDiesSilently) {
    for (bool immediate : {true, false}) {
        SCOPED_TRACE(immediate ? "DestroyImmediate" : "Destroy at the end of the frame");
        GameObject* go = GameObject::Create("Panel");
        Transform* transform = go->GetTransform();
        int completed = 0;
        // The setter touches the transform itself: a call after its destruction
        // would be a use after free, which the sanitizer build reports.
        Tween tween = Tweens::Scale(transform, Vector3(2, 2, 2), 1).OnComplete([&] { ++completed; });
        Frames(3);
        if (immediate)
            DestroyImmediate(go);
        else
            Destroy(go);
        Frames(10);
        EXPECT_FALSE(tween.IsActive());
        EXPECT_FALSE(tween.IsComplete());
        EXPECT_EQ(completed, 0);
        tween.Kill(true);  // completing a dead target's tween does nothing either
        EXPECT_EQ(completed, 0);
    }
}

TEST_F(TweenTargetTest, ATimerWithATargetDiesWithIt) {
    Fader* fader = MakeFader();
    int fired = 0;
    Tweens::Timer(0.5f, fader).OnComplete([&] { ++fired; });
    Frames(2);
    DestroyImmediate(fader->GetGameObject());
    Frames(10);
    EXPECT_EQ(fired, 0);
}

TEST_F(TweenTargetTest, TwoTweensOfTheSameValueBothRunAndTheLaterWritesLast) {
    Fader* fader = MakeFader();
    Tween longer = fader->FadeTo(1, 1).SetEase(Ease::Linear);
    Tween shorter = fader->FadeTo(-1, 0.5f).SetEase(Ease::Linear);
    Frames(1);
    EXPECT_EQ(fader->writes, 2);
    // The later tween read its start (0.1) after the earlier one's first write.
    EXPECT_NEAR(fader->Alpha(), 0.1f + (-1 - 0.1f) * 0.2f, 1e-4f);
    Frames(4);
    EXPECT_EQ(fader->Alpha(), -1);
    EXPECT_TRUE(shorter.IsComplete());
    Frames(1);  // the longer one goes on alone from the start it read
    EXPECT_NEAR(fader->Alpha(), 0.6f, 1e-4f);
    Frames(4);
    EXPECT_EQ(fader->Alpha(), 1);
    EXPECT_TRUE(longer.IsComplete());
}

TEST_F(TweenTargetTest, KillingTheOldTweenBeforeStartingANewOneLeavesOnlyTheNew) {
    Fader* fader = MakeFader();
    Tween hide = fader->FadeTo(0, 1);
    fader->SetAlpha(1);
    Frames(2);
    int completed = Tweens::Kill(fader);
    Tween show = fader->FadeTo(1, 0.5f);
    Frames(5);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(hide.IsActive());
    EXPECT_TRUE(show.IsComplete());
    EXPECT_EQ(fader->Alpha(), 1);
}

TEST_F(TweenTargetTest, OnCompleteMayStartTheNextTweenAndKillOthers) {
    Fader* first = MakeFader("First");
    Fader* other = MakeFader("Other");
    int otherCompleted = 0;
    Tween next;
    Tween otherTween = other->FadeTo(1, 2).OnComplete([&] { ++otherCompleted; });
    first->FadeTo(1, 0.3f).OnComplete([&] {
        next = first->FadeTo(0, 0.3f).SetEase(Ease::Linear);
        Tweens::Kill(other);
    });
    Frames(3);
    EXPECT_TRUE(next.IsActive());
    EXPECT_FALSE(otherTween.IsActive());
    int otherWrites = other->writes;
    Frames(1);  // a tween made in a callback first runs on the next frame
    EXPECT_NEAR(first->Alpha(), 2.0f / 3.0f, 1e-4f);
    Frames(5);
    EXPECT_EQ(first->Alpha(), 0);
    EXPECT_TRUE(next.IsComplete());
    EXPECT_EQ(other->writes, otherWrites);
    EXPECT_EQ(otherCompleted, 0);
}

TEST_F(TweenTargetTest, CallbacksMayKillTweensLaterAndEarlierInThePass) {
    Fader* a = MakeFader("A");
    Fader* b = MakeFader("B");
    Fader* c = MakeFader("C");
    Tween ta = a->FadeTo(1, 1);
    Tween tb = b->FadeTo(1, 1);
    Tween tc = c->FadeTo(1, 1);
    // B, in the middle, kills the one before it (already stepped this frame),
    // the one after it (not stepped yet), and itself.
    tb.OnUpdate([&] {
        ta.Kill();
        tc.Kill();
        tb.Kill(true);
    });
    Frames(1);
    EXPECT_EQ(a->writes, 1);
    EXPECT_EQ(b->writes, 2);  // its step, then its end value
    EXPECT_EQ(c->writes, 0);
    EXPECT_EQ(b->Alpha(), 1);
    EXPECT_TRUE(tb.IsComplete());
    EXPECT_FALSE(ta.IsActive());
    EXPECT_FALSE(tc.IsActive());
    EXPECT_EQ(engine.Extension<TweenManager>().Count(), 0u);
}

TEST_F(TweenTargetTest, KillWithCompleteMayStartNewTweensOfTheSameTarget) {
    Fader* fader = MakeFader();
    Tween restarted;
    fader->FadeTo(1, 1).OnComplete([&] { restarted = fader->FadeTo(0, 1); });
    EXPECT_EQ(Tweens::Kill(fader, true), 1);
    EXPECT_EQ(fader->Alpha(), 1);
    EXPECT_TRUE(restarted.IsActive());
    EXPECT_TRUE(Tweens::IsTweening(fader));
}

TEST_F(TweenTargetTest, ACallbackMayDestroyTheTargetOfALaterTween) {
    Fader* a = MakeFader("A");
    Fader* doomed = MakeFader("Doomed");
    int doomedCompleted = 0;
    a->FadeTo(1, 0.1f).OnComplete([&] { DestroyImmediate(doomed->GetGameObject()); });
    Tween later = doomed->FadeTo(1, 0.1f).OnComplete([&] { ++doomedCompleted; });
    Frames(2);
    EXPECT_FALSE(later.IsActive());
    EXPECT_EQ(doomedCompleted, 0);
}

// Starts a fade in its first Update and a zero-length one in its second.
class FadeStarter : public Component {
public:
    Fader* fader = nullptr;
    int completed = 0;

protected:
    void Update() override {
        if (++_updates == 1) fader->FadeTo(1, 0.2f).SetEase(Ease::Linear);
        if (_updates == 3) fader->FadeTo(0, 0).OnComplete([this] { ++completed; });
    }

private:
    int _updates = 0;
};

TEST_F(TweenTargetTest, ATweenMadeInUpdateStartsThatFrameWithNoTimeElapsed) {
    Fader* fader = MakeFader();
    auto* starter = fader->GetGameObject()->AddComponent<FadeStarter>();
    starter->fader = fader;
    Frames(1);
    EXPECT_EQ(fader->Alpha(), 0);
    EXPECT_EQ(fader->writes, 1);
    Frames(1);
    EXPECT_NEAR(fader->Alpha(), 0.5f, 1e-4f);
    Frames(1);  // the first fade ends, and the zero-length one lands in the same frame
    EXPECT_EQ(fader->Alpha(), 0);
    EXPECT_EQ(starter->completed, 1);
}

TEST_F(TweenTargetTest, EachValueKindBlendsComponentwise) {
    GameObject* go = GameObject::Create("Moved");
    Transform* t = go->GetTransform();
    Fader* fader = go->AddComponent<Fader>();
    Tweens::MoveLocal(t, Vector3(10, -10, 4), 1).SetEase(Ease::Linear);
    Tweens::Scale(t, Vector3(3, 3, 3), 1).SetEase(Ease::Linear);
    Tweens::Rotate(t, 360, 1).SetEase(Ease::Linear);
    Tweens::To(
        fader, [fader] { return fader->tint; }, [fader](Color c) { fader->tint = c; }, Color(0, 0, 0, 0), 1)
        .SetEase(Ease::Linear);
    Vector2 v2{0, 0};
    Tweens::To(
        nullptr, [&] { return v2; }, [&](Vector2 v) { v2 = v; }, Vector2(2, -4), 1)
        .SetEase(Ease::Linear);
    Frames(5);
    EXPECT_NEAR(t->LocalPosition().x, 5, 1e-4f);
    EXPECT_NEAR(t->LocalPosition().y, -5, 1e-4f);
    EXPECT_NEAR(t->LocalPosition().z, 2, 1e-4f);
    EXPECT_NEAR(t->LocalScale().y, 2, 1e-4f);
    EXPECT_NEAR(t->LocalRotation(), 180, 1e-3f);
    EXPECT_NEAR(fader->tint.r, 0.5f, 1e-4f);
    EXPECT_NEAR(fader->tint.a, 0.5f, 1e-4f);
    EXPECT_NEAR(v2.x, 1, 1e-4f);
    EXPECT_NEAR(v2.y, -2, 1e-4f);
}

TEST_F(TweenTargetTest, MoveTweensTheWorldPositionUnderAParent) {
    GameObject* parent = GameObject::Create("Parent");
    parent->GetTransform()->SetLocalPosition(Vector3(100, 0, 0));
    GameObject* child = GameObject::Create("Child", parent->GetTransform());
    Tweens::Move(child->GetTransform(), Vector3(110, 0, 0), 0.5f);
    Frames(5);
    EXPECT_NEAR(child->GetTransform()->Position().x, 110, 1e-3f);
    EXPECT_NEAR(child->GetTransform()->LocalPosition().x, 10, 1e-3f);
}

}  // namespace
}  // namespace engine
