// The flip-book: frames in turn at their delay, at each picture's own size and pivot.
#include "game/FrameAnimation.h"

#include <gtest/gtest.h>

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace game {
namespace {

// Steps a flip-book of four generated pictures on a manual clock and checks which frame, size and
// pivot the image shows. Four steps of this length make 0.2 s, the time one picture stays up, so
// the tests count pictures in groups of four steps.
constexpr double FRAME = 0.05;

class FrameAnimationTest : public ::testing::Test {
protected:
    FrameAnimationTest() {
        _engine.Boot();
        auto* object = engine::GameObject::CreateWith<engine::ui::RectTransform>("Flip");
        _image = object->AddComponent<engine::ui::Image>();
        _flip = object->AddComponent<FrameAnimation>();
        _flip->image = _image;
        // Each picture differs in width (10 to 13) and pivot (0 to 0.3), so a check of size or
        // pivot also tells which frame was applied. The pixel buffer holds four bytes per pixel: 4
        // * 10 * 20 = 800 for the first.
        for (int i = 0; i < 4; ++i) {
            auto texture = engine::Texture::FromPixels(10 + i, 20, std::vector<uint8_t>(size_t(4 * (10 + i) * 20)));
            _flip->frames.push_back(engine::Sprite::Create(texture, {0, 0, 10.0f + i, 20}, {0.1f * i, 0.5f}));
        }
    }
    void Step(int frames) { _engine.StepFrames(frames, FRAME); }

    // Declared before the engine, so it is built first and destroyed last, and captures what the
    // engine logs in between.
    engine::ScopedLogCapture _log;
    engine::Engine _engine{std::make_unique<engine::ManualClock>()};
    engine::ui::Image* _image = nullptr;
    FrameAnimation* _flip = nullptr;
};

TEST_F(FrameAnimationTest, FourFramesAtTheDefaultDelayCycleOneTwoThreeZeroEveryPointEightSeconds) {
    _flip->isAnimate = true;
    std::vector<int> shown;
    for (int i = 0; i < 4; ++i) {
        Step(4);  // 0.2 s
        shown.push_back(_flip->Index());
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 0}));
    EXPECT_EQ(_image->sprite, _flip->frames[0]);
    EXPECT_EQ(_image->Rect()->Size(), engine::Vector2(10, 20));  // the picture's own size
}

TEST_F(FrameAnimationTest, ThePivotFollowsEachPictureOnlyWhenAsked) {
    _flip->isAnimate = true;
    // Eight steps reach frame 2, whose own pivot is 0.2; the rectangle still reads 0.5, so the
    // sprite's pivot was not taken.
    Step(8);
    EXPECT_EQ(_image->Rect()->Pivot(), engine::Vector2(0.5f, 0.5f));
    _flip->setPivotFromSprite = true;
    Step(4);
    EXPECT_EQ(_flip->Index(), 3);
    EXPECT_EQ(_image->Rect()->Pivot(), engine::Vector2(0.3f, 0.5f));
}

TEST_F(FrameAnimationTest, AStoppedOrEmptyFlipBookShowsNothingNewAndAnEmptyOneSaysSoOnce) {
    Step(10);
    EXPECT_EQ(_flip->Index(), 0);
    EXPECT_EQ(_image->sprite, nullptr);
    _flip->frames.clear();
    _flip->isAnimate = true;
    // Ten steps without a frame to show must still give one message, not one per step.
    Step(10);
    EXPECT_EQ(_log->CountContaining("FrameAnimation on 'Flip': frames is empty; the flip-book does not run"), 1u);
}

}  // namespace
}  // namespace game
