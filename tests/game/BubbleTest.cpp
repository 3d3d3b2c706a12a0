// Bubbles on the running game: following a bone across the screen, the stay
// time, the show and hide animations and which settings they take, mirroring,
// and going with their level.
#include "game/Bubble.h"

#include <gtest/gtest.h>

#include "core/BubbleData.h"
#include "engine/render/Camera.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/game/GameTestSupport.h"

namespace game::testing {
namespace {

using core::NotificationType;

class BubbleTest : public GameTest {
protected:
    // A bubble of the record at the head of the playing level (Level0001, idling).
    Bubble* Show(const core::BubbleData& record) {
        Bubble* bubble = CurrentLevel()->CreateBubble(record);
        EXPECT_NE(bubble, nullptr);
        return bubble;
    }
    static core::BubbleData Record() {
        core::BubbleData record;
        record.boneName = "head";
        record.textId = "hello";
        return record;
    }
    static float Scale(const Bubble* bubble) { return bubble->GetTransform()->LocalScale().x; }
    static float Alpha(const Bubble* bubble) { return bubble->canvasGroup->alpha; }
    // Where the bone is on screen, and where the bubble is (the canvas's world space is screen pixels).
    engine::Vector2 BoneOnScreen(const char* bone) {
        engine::Vector3 screen =
            engine::Camera::Main()->WorldToScreenPoint(*CurrentLevel()->SkeletonAnimation()->BoneWorldPosition(bone));
        return {screen.x, screen.y};
    }
    engine::Vector2 BubbleOnScreen(const Bubble* bubble) {
        return Controller().bubbleCanvas->WorldToScreen(bubble->GetTransform()->Position());
    }
};

TEST_F(BubbleTest, ABubbleFollowsItsBoneAcrossTheScreenWhileTheAnimationMovesIt) {
    Start();
    ASSERT_TRUE(StepUntilLogged("\tShow Speech bubble - head - hello"));  // the intro walks the root 200 px right
    Step();
    const Bubble* bubble = Controller().bubbleContainer->GetChild(0)->GetGameObject()->GetComponent<Bubble>();
    const engine::Vector2 first = BubbleOnScreen(bubble);
    for (int frame = 0; frame < 10; ++frame) {
        Step();
        engine::Vector2 bone = BoneOnScreen("head");
        engine::Vector2 shown = BubbleOnScreen(bubble);
        EXPECT_NEAR(shown.x, bone.x, 0.5f) << "frame " << frame;
        EXPECT_NEAR(shown.y, bone.y, 0.5f) << "frame " << frame;
    }
    // 200 px of skeleton are 2 world units; 576 screen pixels show 10 of them.
    const float perSecond = 2.0f * 57.6f;
    EXPECT_NEAR(BubbleOnScreen(bubble).x - first.x, perSecond * 10 * FRAME, 1.0f);
}

TEST_F(BubbleTest, ADelayedBubbleShowsAfterItsDelayAndHidesWhenItsStayTimeIsOver) {
    StartAtFirstAnswers();
    core::BubbleData record = Record();
    record.delay = 0.5f;
    record.duration = 2;
    const Bubble* bubble = Show(record);
    EXPECT_EQ(Scale(bubble), 0);  // the type's in-curve starts at 0
    Wait(0.45);
    EXPECT_EQ(Scale(bubble), 0);
    Wait(0.45);  // 0.33 s of show animation after the delay
    EXPECT_EQ(Scale(bubble), 1);
    EXPECT_EQ(Alpha(bubble), 1);
    Wait(1.5);  // 2.4 s in
    EXPECT_EQ(Scale(bubble), 1);
    Wait(0.3);
    EXPECT_LT(Scale(bubble), 1);
    Wait(0.4);
    EXPECT_EQ(Scale(bubble), 0);
    EXPECT_EQ(Alpha(bubble), 0);
    EXPECT_NE(bubble->GetGameObject(), nullptr);  // a hidden bubble stays until its container is cleared
}

TEST_F(BubbleTest, ABubbleWithoutAnimationsWarnsAtShowAndAtHideAndKeepsItsLook) {
    StartAtFirstAnswers();
    core::BubbleData record = Record();
    record.scaleAnimation = false;
    record.alphaAnimation = false;
    record.duration = 0.5f;
    const Bubble* bubble = Show(record);
    EXPECT_EQ(Log().CountContaining(Bubble::NO_ANIMATION_WARNING), 1u);
    Wait(1);
    EXPECT_EQ(Log().CountContaining(Bubble::NO_ANIMATION_WARNING), 2u);
    EXPECT_EQ(Scale(bubble), 1);
    EXPECT_EQ(Alpha(bubble), 1);
}

TEST_F(BubbleTest, ItsOwnAnimationSettingsReplaceTheTypesOnlyWhereItsOverrideIsSet) {
    StartAtFirstAnswers();
    core::BubbleData record = Record();
    record.alphaAnimationOverride = true;
    record.alphaAnimationSettings.inDuration = 1;
    const Bubble* bubble = Show(record);
    Wait(0.5);
    EXPECT_NEAR(Alpha(bubble), 0.5f, 0.05f);  // its own one-second fade
    EXPECT_EQ(Scale(bubble), 1);              // the type's 0.33 s growth
}

TEST_F(BubbleTest, AnInCurveFromNothingToOneGrowsTheBubbleToFullSizeOverItsDuration) {
    StartAtFirstAnswers();
    core::BubbleData record = Record();
    record.scaleAnimationOverride = true;
    record.scaleAnimationSettings.inDuration = 1;
    const Bubble* bubble = Show(record);
    EXPECT_EQ(Scale(bubble), 0);
    Wait(0.5);
    EXPECT_NEAR(Scale(bubble), 0.5f, 0.05f);
    Wait(0.6);
    EXPECT_EQ(Scale(bubble), 1);
}

TEST_F(BubbleTest, ARecordWithDirectionMirrorsTheBackgroundAndTheText) {
    StartAtFirstAnswers();
    for (bool direction : {false, true}) {
        core::BubbleData record = Record();
        record.direction = direction;
        record.scale = 1.5f;
        const Bubble* bubble = Show(record);
        const float sign = direction ? -1.0f : 1.0f;
        EXPECT_EQ(bubble->background->GetTransform()->LocalScale(), engine::Vector3(sign * 1.5f, 1.5f, 1.5f));
        EXPECT_EQ(bubble->bubbleText->GetTransform()->LocalScale().x, sign);
    }
}

// A mirrored bubble of each shipped template turns about its tail: it opens towards the other side of the
// bone (a speaker near the right edge keeps the bubble on the screen) and its text still reads forwards.
TEST_F(BubbleTest, AMirroredBubbleOpensOnTheOtherSideOfItsBoneAndItsTextReadsForwards) {
    StartAtFirstAnswers();
    for (core::BubbleType type : {core::BubbleType::Speech, core::BubbleType::Thoughts, core::BubbleType::Action}) {
        for (bool direction : {false, true}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(type)) + (direction ? " mirrored" : ""));
            core::BubbleData record = Record();
            record.bubbleType = type;
            record.direction = direction;
            record.scaleAnimation = false;
            record.alphaAnimation = false;
            Bubble* bubble = Show(record);
            Step(2);
            auto* background = dynamic_cast<engine::ui::RectTransform*>(bubble->background->GetTransform());
            ASSERT_NE(background, nullptr);
            engine::Vector3 corners[4];
            background->GetWorldCorners(corners);
            const float middle = (corners[0].x + corners[2].x) / 2;
            const float bone = bubble->GetTransform()->Position().x;
            if (direction)
                EXPECT_LT(middle, bone);
            else
                EXPECT_GT(middle, bone);
            EXPECT_GT(bubble->bubbleText->GetTransform()->LossyScale().x, 0);
        }
    }
}

TEST_F(BubbleTest, ABubbleGoesWithItsLevel) {
    StartAtFirstAnswers();
    engine::Ref<Bubble> bubble = Show(Record());
    Dispatch(NotificationType::GameNextLevel);  // the level at the same index is built anew
    ASSERT_TRUE(StepUntilLogged("Init Level"));
    Step(2);
    EXPECT_FALSE(bubble);
    EXPECT_EQ(Controller().bubbleContainer->ChildCount(), 0);
}

struct EaseCase {
    bool isOut;
    float t;
    float expected;
};

TEST_F(BubbleTest, TheEaseOfACurveReadsItOverItsOwnLengthAndBackwardsForTheHide) {
    // Rises from 0 to 1 over two seconds of curve time.
    const engine::AnimationCurve curve = engine::AnimationCurve::Linear(0, 0, 2, 1);
    const EaseCase cases[] = {
        {false, 0, 0}, {false, 0.5f, 0.5f}, {false, 1, 1}, {true, 0, 1}, {true, 0.25f, 0.75f}, {true, 1, 0},
    };
    for (const EaseCase& c : cases)
        EXPECT_FLOAT_EQ(Bubble::GetEaseFunction(curve, c.isOut)(c.t), c.expected) << c.isOut << " " << c.t;
}

}  // namespace
}  // namespace game::testing
