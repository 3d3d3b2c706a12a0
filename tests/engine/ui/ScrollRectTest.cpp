/*
 * Drives a vertical scroll list with simulated pointers and checks where its content ends up,
 * covering dragging, inertia, elastic and clamped limits, masking, clicks and multi-touch. The
 * fixture builds the viewport, mask and content once per test; the tests then press and move, step
 * frames so that motion has time to act, and read the content's anchored y. Most input goes
 * straight to the event system through Drag, while the two-finger test injects platform events,
 * which are handled in the frame stepped after them.
 */
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

using engine::Vector2;
using engine::ui::MovementType;
using engine::ui::RectTransform;
using engine::ui::ScrollRect;
using uitest::MakeRect;

// A 200 x 200 viewport at (100, 100) on screen over a 200 x 1000 list anchored at its top.
class ScrollRectTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        view = MakeRect("Scroll", Root(), {0, 0}, {0, 0}, {200, 200}, {100, 100}, {0, 0});
        view->GetGameObject()->AddComponent<engine::ui::Image>();
        view->GetGameObject()->AddComponent<engine::ui::RectMask>();
        // With the anchors and pivot on the top edge, the anchored y is the distance scrolled from
        // the top: 0 shows the start of the list and 1000 - 200 = 800 shows its end. The width
        // follows the viewport through the horizontal stretch.
        content = MakeRect("Content", view, {0, 1}, {1, 1}, {0, 1000}, {0, 0}, {0.5f, 1});
        scroll = view->GetGameObject()->AddComponent<ScrollRect>();
        scroll->content = content;
        scroll->horizontal = false;
    }

    // Drags by `delta` screen pixels over `frames` frames of 1/60 s.
    void Drag(Vector2 from, Vector2 delta, int frames, bool release = true) {
        Events().PointerDown(from);
        for (int i = 1; i <= frames; ++i) {
            Events().PointerMove(from + delta * (static_cast<float>(i) / static_cast<float>(frames)));
            // Stepping a frame after each move spreads the drag over time, which gives the list a
            // speed to coast with after release.
            engine.StepFrames(1, 1.0 / 60);
        }
        if (release) Events().PointerUp(from + delta);
    }

    float ContentY() const { return content->AnchoredPosition().y; }

    RectTransform* view = nullptr;
    RectTransform* content = nullptr;
    ScrollRect* scroll = nullptr;
};

TEST_F(ScrollRectTest, DragMovesTheContentAndInertiaCarriesItOn) {
    Drag({200, 150}, {0, 150}, 10);
    EXPECT_NEAR(ContentY(), 150, 0.5f);
    // The pointer covered 150 pixels in 10 / 60 s, about 900 per second, so the bound of 100
    // leaves plenty of room for smoothing.
    EXPECT_GT(scroll->Velocity().y, 100);
    engine.StepFrames(10, 1.0 / 60);
    float afterCoast = ContentY();
    EXPECT_GT(afterCoast, 160) << "released with speed, it keeps moving";
    engine.StepFrames(600, 1.0 / 60);
    // The comparison is exact: the velocity must settle at zero, not merely decay towards it.
    EXPECT_EQ(scroll->Velocity().y, 0) << "and comes to rest";
    EXPECT_LE(ContentY(), 800.01f);
}

TEST_F(ScrollRectTest, ElasticPullsBackPastTheEnd) {
    Drag({200, 250}, {0, -100}, 5);  // pull the top edge down into the view
    EXPECT_LT(ContentY(), 0);
    EXPECT_GT(ContentY(), -100) << "rubber-banded: moves less than the pointer";
    engine.StepFrames(120, 1.0 / 60);
    EXPECT_NEAR(ContentY(), 0, 0.01f);
}

TEST_F(ScrollRectTest, ClampedNeverLeavesTheBounds) {
    scroll->movementType = MovementType::Clamped;
    // The pointer ends far outside the viewport and the screen, yet the drag goes on and the
    // content stops at its limit of 800.
    Drag({200, 150}, {0, 2000}, 10);
    EXPECT_NEAR(ContentY(), 800, 0.01f);
    engine.StepFrames(30, 1.0 / 60);
    EXPECT_NEAR(ContentY(), 800, 0.01f);
}

TEST_F(ScrollRectTest, NormalizedPositionRunsFromBottomToTop) {
    scroll->SetNormalizedPosition({0, 1});
    EXPECT_NEAR(ContentY(), 0, 0.01f);
    scroll->SetNormalizedPosition({0, 0});
    EXPECT_NEAR(ContentY(), 800, 0.01f);
    scroll->SetNormalizedPosition({0, 0.25f});
    // The value counts from the bottom, so the offset is (1 - 0.25) * 800 = 600.
    EXPECT_NEAR(ContentY(), 600, 0.01f);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.25f, 1e-4f);
}

TEST_F(ScrollRectTest, MaskClipsRaycastsToTheViewport) {
    // A row of the list lying below the viewport is neither drawn nor hit.
    RectTransform* row = MakeRect("Row", content, {0, 1}, {1, 1}, {0, 50}, {0, -400}, {0.5f, 1});
    row->GetGameObject()->AddComponent<engine::ui::Image>();
    Vector2 rowCentre = engine::ui::RectCenterOnScreen(row);
    // The content's top is at screen y 300, so the row spans -150 to -100 and its centre is at
    // -125, below the viewport's bottom edge at 100. This precondition keeps the following checks
    // meaningful if the layout changes.
    ASSERT_LT(rowCentre.y, 100);
    EXPECT_NE(Events().Raycast(rowCentre), row->GetGameObject());
    auto commandCount = [&] {
        engine::DrawList list;
        canvas->Draw(list, engine::Renderer::Current().Target());
        return list.Commands().size();
    };
    EXPECT_EQ(commandCount(), 1u) << "only the viewport's own image";
    // Halfway means an offset of 400, which cancels the row's own -400 and puts its top edge level
    // with the viewport's, at 300.
    scroll->SetNormalizedPosition({0, 0.5f});  // scroll it into view
    EXPECT_EQ(commandCount(), 2u);
    EXPECT_EQ(Events().Raycast(engine::ui::RectCenterOnScreen(row)), row->GetGameObject());

    engine::DrawList list;
    canvas->Draw(list, engine::Renderer::Current().Target());
    ASSERT_FALSE(list.Commands().empty());
    EXPECT_TRUE(list.Commands().back().clipped);
    // Draw commands measure y downwards from the top of the screen, so the viewport's top edge at
    // 300 becomes 576 - 300 = 276. The last command is the row's, as children are drawn over their
    // parent.
    EXPECT_EQ(list.Commands().back().clip, engine::Rect(100, 576 - 300, 200, 200));
}

}  // namespace

namespace {

TEST_F(ScrollRectTest, DraggingTheListCancelsTheClickOfTheButtonUnderThePress) {
    RectTransform* row = MakeRect("Row", content, {0, 1}, {1, 1}, {0, 100}, {0, -100}, {0.5f, 1});
    row->GetGameObject()->AddComponent<engine::ui::Image>();
    auto* button = row->GetGameObject()->AddComponent<engine::ui::Button>();
    scroll->inertia = false;  // the row stays in view after the drag
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Vector2 at = engine::ui::RectCenterOnScreen(row);
    // The row travels up with the pointer, from a centre of 150 to about 210, so the release still
    // lands on the button. The missing click is therefore due to the drag and not to releasing
    // elsewhere.
    Drag(at, {0, 60}, 6);
    EXPECT_EQ(clicks, 0);
    EXPECT_GT(ContentY(), 50);
    // A tap that stays within the drag threshold still clicks.
    Vector2 now = engine::ui::RectCenterOnScreen(row);
    Drag(now, {0, 4}, 2);
    EXPECT_EQ(clicks, 1);
}

}  // namespace

namespace {

TEST_F(ScrollRectTest, PressingARowStopsACoastingList) {
    // The row is as tall as the content, so the press below hits its button wherever the list has
    // coasted to, rather than the viewport itself.
    RectTransform* row = MakeRect("Row", content, {0, 1}, {1, 1}, {0, 1000}, {0, 0}, {0.5f, 1});
    row->GetGameObject()->AddComponent<engine::ui::Image>();
    row->GetGameObject()->AddComponent<engine::ui::Button>();
    Drag({200, 150}, {0, 150}, 10);
    ASSERT_GT(scroll->Velocity().y, 100);
    Events().PointerDown({200, 200});
    // No frame runs between the press and this check, so the press itself must clear the velocity.
    EXPECT_EQ(scroll->Velocity(), (Vector2{0, 0}));
    Events().PointerUp({200, 200});
}

}  // namespace

namespace {

TEST_F(ScrollRectTest, OneFingerDragsAtATimeAndAnotherTakesOverWithoutAJump) {
    scroll->inertia = false;
    auto& platform = engine::PlatformEvents::Current();
    auto send = [&](engine::PlatformEvent e) {
        platform.Inject(e);
        engine.StepFrames(1, 1.0 / 60);
    };
    using engine::PlatformEvent;
    // Finger 0 drags the list up by 60.
    send(PlatformEvent::PointerDown({150, 150}, 0));
    for (float y : {170.f, 190.f, 210.f}) send(PlatformEvent::PointerMove({150, y}, 0));
    EXPECT_NEAR(ContentY(), 60, 0.01f);

    // Finger 1 lands and drags too: the list still follows finger 0 alone.
    send(PlatformEvent::PointerDown({250, 250}, 1));
    // Finger 1 travels 60 down, which would bring the list back to 0 if it were followed.
    for (float y : {230.f, 210.f, 190.f}) send(PlatformEvent::PointerMove({250, y}, 1));
    EXPECT_NEAR(ContentY(), 60, 0.01f) << "the second finger neither resets nor steals the drag";
    send(PlatformEvent::PointerMove({150, 220}, 0));
    EXPECT_NEAR(ContentY(), 70, 0.01f);

    // Finger 0 lifts; finger 1 carries on from where it is.
    send(PlatformEvent::PointerUp({150, 220}, 0));
    EXPECT_NEAR(ContentY(), 70, 0.01f);
    // Finger 1 was last at 190, so this is a step of 25 and the list goes from 70 to 95. Measuring
    // from its landing point at 250 would give -35 and a visible jump.
    send(PlatformEvent::PointerMove({250, 215}, 1));
    EXPECT_NEAR(ContentY(), 95, 0.01f) << "moved by finger 1's own 25, with no jump";
    send(PlatformEvent::PointerUp({250, 215}, 1));
    EXPECT_FALSE(scroll->Dragging());
}

}  // namespace
