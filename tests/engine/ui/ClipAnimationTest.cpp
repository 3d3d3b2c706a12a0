/*
 * Plays a keyframed clip on a small UI tree and checks the values it writes to transforms, a
 * canvas group and an image. The fixture binds one JSON clip to a panel with an icon child; tests
 * then either sample it at a given time or step engine frames and read the same properties back.
 * Loading clips through the resource system and the tweens for fading and colouring are covered as
 * well.
 */
#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/resources/Resources.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ClipAnimation.h"
#include "engine/ui/Image.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

using engine::ui::AnimationClip;
using engine::ui::CanvasGroup;
using engine::ui::ClipAnimation;
using nlohmann::json;

// Keys are [time, value] pairs. An empty path addresses the object that carries the animation, and
// "Icon" its child of that name. The alpha curve ends at 0.5 s, half way through the clip, and
// keeps its last value from there on.
const char* POP_IN = R"({
    "name": "PopIn", "length": 1,
    "curves": [
        {"path": "", "property": "scale.x", "keys": [[0, 0], [1, 2]]},
        {"path": "", "property": "scale.y", "keys": [[0, 0], [1, 2]]},
        {"path": "", "property": "alpha", "keys": [[0, 0], [0.5, 1]]},
        {"path": "Icon", "property": "color.g", "keys": [[0, 1], [1, 0]]},
        {"path": "Icon", "property": "anchoredPosition.x", "keys": [[0, -100], [1, 0]]},
        {"path": "Icon", "property": "rotation", "keys": [[0, 0], [1, 90]]}
    ]})";

// Holds the panel, its group, the icon and the animation that the clip's curves refer to; the
// icon's object name must stay "Icon" for the paths to resolve.
class ClipAnimationTest : public uitest::UiTest {
protected:
    void SetUp() override {
        // The base set-up has to run first, because Root() is used right after it.
        UiTest::SetUp();
        panel = uitest::Stretch("Panel", Root());
        group = panel->GetGameObject()->AddComponent<CanvasGroup>();
        icon = uitest::MakeRect("Icon", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {50, 50})
                   ->GetGameObject()
                   ->AddComponent<engine::ui::Image>();
        animation = panel->GetGameObject()->AddComponent<ClipAnimation>();
        animation->AddClip(AnimationClip::FromJson(json::parse(POP_IN), "test:PopIn"));
    }
    // The cast is unchecked and relies on the icon having been made by MakeRect, which gives its
    // object a RectTransform.
    engine::ui::RectTransform* IconRect() const {
        return static_cast<engine::ui::RectTransform*>(icon->GetTransform());
    }

    engine::ui::RectTransform* panel = nullptr;
    CanvasGroup* group = nullptr;
    engine::ui::Image* icon = nullptr;
    ClipAnimation* animation = nullptr;
};

TEST_F(ClipAnimationTest, SamplingWritesEveryBoundProperty) {
    ASSERT_NE(animation->GetClip("PopIn"), nullptr);
    EXPECT_FLOAT_EQ(animation->ClipLength("PopIn"), 1);
    // Writes the values at once, with no frame stepped. A quarter of the way along, scale is 2 *
    // 0.25 = 0.5, alpha is 0.25 / 0.5 = 0.5, green is 1 - 0.25, x is -100 + 25 and rotation is 90
    // / 4.
    animation->Sample("PopIn", 0.25f);
    EXPECT_NEAR(panel->LocalScale().x, 0.5f, 1e-4f);
    EXPECT_NEAR(panel->LocalScale().y, 0.5f, 1e-4f);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-4f);
    EXPECT_NEAR(icon->color.g, 0.75f, 1e-4f);
    EXPECT_NEAR(IconRect()->AnchoredPosition().x, -75, 1e-3f);
    EXPECT_NEAR(IconRect()->LocalRotation(), 22.5f, 1e-3f);
}

TEST_F(ClipAnimationTest, PlayRunsToTheEndAndStops) {
    std::string finished;
    animation->onFinished.AddListener([&](const std::string& name) { finished = name; });
    ASSERT_TRUE(animation->Play("PopIn"));
    EXPECT_TRUE(animation->IsPlaying("PopIn"));
    engine.StepFrames(5, 0.1);
    EXPECT_NEAR(panel->LocalScale().x, 1, 1e-3f);
    // Brings the total to 1.1 s, past the clip's length of 1, so rounding in the summed steps
    // cannot leave it just short of the end.
    engine.StepFrames(6, 0.1);
    EXPECT_FALSE(animation->IsPlaying());
    EXPECT_EQ(finished, "PopIn");
    EXPECT_FLOAT_EQ(panel->LocalScale().x, 2) << "holds the last value";
    EXPECT_FLOAT_EQ(group->alpha, 1);
}

TEST_F(ClipAnimationTest, UnscaledClipPlaysWhileTheGameIsPaused) {
    engine.GetTime().SetTimeScale(0);
    // The first pass stays at the key for time 0, as game time stands still. The second Play
    // starts again from 0 and reaches 0.5 s, where the scale is 1.
    for (bool unscaled : {false, true}) {
        animation->useUnscaledTime = unscaled;
        animation->Play("PopIn");
        engine.StepFrames(5, 0.1);
        EXPECT_NEAR(panel->LocalScale().x, unscaled ? 1 : 0, 1e-3f) << (unscaled ? "unscaled" : "game time");
    }
}

TEST_F(ClipAnimationTest, LoopingClipWrapsAndStopHolds) {
    // GetClip gives access to the clip that the animation plays, so setting the flag here affects
    // the Play below.
    animation->GetClip("PopIn")->loop = true;
    animation->Play("PopIn");
    engine.StepFrames(12, 0.1);  // 1.2 s: 0.2 into the second cycle
    EXPECT_TRUE(animation->IsPlaying());
    // 1.2 s wraps to 0.2 s, and 2 * 0.2 = 0.4.
    EXPECT_NEAR(panel->LocalScale().x, 0.4f, 1e-3f);
    animation->Stop();
    engine.StepFrames(3, 0.1);
    EXPECT_NEAR(panel->LocalScale().x, 0.4f, 1e-3f);
}

TEST_F(ClipAnimationTest, UnknownClipIsAWarningNotACrash) {
    engine::ScopedLogCapture log;
    EXPECT_FALSE(animation->Play("Missing"));
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "Missing"));
}

TEST_F(ClipAnimationTest, ClipsLoadAsResourcesAndBadOnesSayWhere) {
    auto root = std::filesystem::path(FABULA_BINARY_DIR) / "ui_clip_test_content";
    std::filesystem::create_directories(root / "animations");
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before Load reads it.
    std::ofstream(root / "animations" / "PopIn.json") << POP_IN;
    std::ofstream(root / "animations" / "Broken.json") << R"({"curves": [{"property": "wobble", "keys": []}]})";
    // The resource root is shared by the whole process, so it is kept here and put back at the
    // end.
    auto previous = engine::Resources::Root();
    engine::Resources::SetRoot(root);
    auto clip = engine::Resources::Load<AnimationClip>("animations/PopIn");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->curves.size(), 6u);
    engine::ScopedLogCapture log;
    // A clip with an unknown property is rejected as a whole, and the log names the property.
    EXPECT_EQ(engine::Resources::Load<AnimationClip>("animations/Broken"), nullptr);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "wobble"));
    engine::Resources::SetRoot(previous);
}

}  // namespace

#include "engine/ui/UITweens.h"

namespace {

TEST_F(ClipAnimationTest, TweensFadeGroupsAndColourImages) {
    group->alpha = 0;
    engine::ui::UITweens::Fade(group, 1, 1);
    engine::ui::UITweens::Color(icon, engine::Color::Black(), 1);
    engine.StepFrames(5, 0.1);
    // Loose bounds half way through the one-second fade, so the test does not depend on the exact
    // easing curve.
    EXPECT_GT(group->alpha, 0.2f);
    EXPECT_LT(group->alpha, 1);
    engine.StepFrames(6, 0.1);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    EXPECT_EQ(icon->color, engine::Color::Black());
}

}  // namespace
