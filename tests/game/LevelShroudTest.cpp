// The level shroud on the running game: its fade timing, that nothing below
// it can be pressed while it is up, and its look: the frame it covers when it
// fades in, its backdrop when it is put up at once over nothing yet shown.
#include "game/LevelShroud.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/game/GameTestSupport.h"
#include "ui/IDialogsService.h"

namespace game::testing {
namespace {

class LevelShroudTest : public GameTest {
protected:
    LevelShroud& Shroud() { return *Controller().levelShroud; }
    float Alpha() { return Shroud().canvasGroup->alpha; }

    // A full-screen button on the screens layer of the views; counts its clicks.
    engine::ui::Button* FullScreenButton() {
        engine::Transform* screens = core::App::Get<ui::IDialogsService>()->GetScreensRootTransform();
        auto* object = engine::GameObject::CreateWith<engine::ui::RectTransform>("Behind", screens);
        auto* rect = static_cast<engine::ui::RectTransform*>(object->GetTransform());
        // Anchors at the parent's two corners with no extra size stretch the rect over the whole
        // parent, so the centre tap lands on it.
        rect->SetAnchors({0, 0}, {1, 1});
        rect->SetSizeDelta({0, 0});
        object->AddComponent<engine::ui::Image>();
        auto* button = object->AddComponent<engine::ui::Button>();
        button->onClick.AddListener([this] { ++_clicks; });
        return button;
    }
    // Presses and releases at (640, 288), the middle of the 1280x576 headless screen. A frame runs
    // after each half, so the click has been handled when this returns.
    void TapCentre() {
        engine::ui::EventSystem::Current().PointerDown({640, 288});
        Step();
        engine::ui::EventSystem::Current().PointerUp({640, 288});
        Step();
    }
    int _clicks = 0;
};

TEST_F(LevelShroudTest, HideHoldsTheCoverForItsDelayThenFadesItAndOnlyThenLetsTouchesThrough) {
    StartAtFirstAnswers();
    bool hidden = false;
    Shroud().ShowInstant();
    Shroud().Hide([&] { hidden = true; });
    // The three waits sample one hide: about 0.25 s in, the cover is still opaque; at about 0.5 s
    // it is partly faded and the callback has not run; past 0.7 s all is over.
    Wait(0.25);
    EXPECT_EQ(Alpha(), 1);
    EXPECT_TRUE(Shroud().IsUp());
    Wait(0.25);
    EXPECT_GT(Alpha(), 0);
    EXPECT_LT(Alpha(), 1);
    EXPECT_FALSE(hidden);
    Wait(0.2);
    EXPECT_EQ(Alpha(), 0);
    EXPECT_FALSE(Shroud().IsUp());
    EXPECT_TRUE(hidden);
}

TEST_F(LevelShroudTest, WhileItIsUpATapReachesNothingBelowIt) {
    StartAtFirstAnswers();
    FullScreenButton();
    // This first tap proves that the button can be reached, so a count that stays at 1 later is
    // the shroud's doing.
    TapCentre();
    ASSERT_EQ(_clicks, 1);

    bool shown = false;
    Shroud().Show([&] { shown = true; });
    // No frame has run since Show, so the shroud must take touches from the call itself, not once
    // it is opaque.
    EXPECT_EQ(engine::ui::EventSystem::Current().Raycast({640, 288}), Shroud().GetGameObject());
    TapCentre();  // in the first frames of the fade
    EXPECT_EQ(_clicks, 1);
    Wait(0.4);
    EXPECT_TRUE(shown);
    EXPECT_EQ(Alpha(), 1);
    TapCentre();
    EXPECT_EQ(_clicks, 1);

    Shroud().Hide();
    Wait(0.7);
    TapCentre();
    // Going from 1 to 2 also shows that the blocked taps were dropped, not held back and delivered
    // after the fade.
    EXPECT_EQ(_clicks, 2);
}

TEST_F(LevelShroudTest, FadingInItShowsTheFrameItCoversUntilItIsOut) {
    Boot boot;
    boot.width = 320;
    boot.height = 144;
    StartAtFirstAnswers(std::move(boot));
    Shroud().Show();
    Step();  // the frame it was called over, drawn and handed to it
    ASSERT_TRUE(Shroud().ShowsPicture());
    EXPECT_FALSE(Shroud().backdrop->ActiveSelf());
    const std::vector<uint8_t> covered = engine::Renderer::Current().ReadPixels();
    Wait(0.4);
    ASSERT_EQ(Alpha(), 1);
    // Fully up, it shows the player the picture of the moment it was called, not a colour.
    const std::vector<uint8_t> shown = engine::Renderer::Current().ReadPixels();
    ASSERT_EQ(shown.size(), covered.size());
    size_t differing = 0;
    for (size_t i = 0; i < shown.size(); ++i)
        if (i % 4 != 3 && std::abs(int(shown[i]) - int(covered[i])) > 2) ++differing;
    EXPECT_LT(differing, shown.size() / 1000);

    // A level loaded behind it at once keeps that picture.
    Shroud().ShowInstant();
    EXPECT_TRUE(Shroud().ShowsPicture());

    Shroud().Hide();
    Wait(0.8);
    EXPECT_FALSE(Shroud().IsUp());
    EXPECT_FALSE(Shroud().ShowsPicture());
    EXPECT_FALSE(Shroud().picture->sprite) << "the screen's worth of pixels is kept after the cover is out";
    EXPECT_TRUE(Shroud().backdrop->ActiveSelf());
}

TEST_F(LevelShroudTest, OverNothingYetShownOrWithNoFrameToTakeItShowsItsBackdrop) {
    StartAtFirstAnswers();  // headless: no frame is drawn
    Shroud().ShowInstant();
    EXPECT_TRUE(Shroud().backdrop->ActiveSelf());
    EXPECT_FALSE(Shroud().ShowsPicture());
    Shroud().Hide();
    Wait(0.8);
    Shroud().Show();
    Step();
    EXPECT_TRUE(Shroud().backdrop->ActiveSelf());
    EXPECT_FALSE(Shroud().ShowsPicture());
}

}  // namespace
}  // namespace game::testing
