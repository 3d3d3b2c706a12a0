/*
 * Checks how anchors, pivots, size deltas and the canvas scale turn into pixel rectangles, and how
 * screen points convert back into canvas and local coordinates. The tests build rectangles with
 * MakeRect under the fixture's canvas, change the screen, the canvas or the hierarchy, and compare
 * ScreenRect with values worked out by hand. Those values start from a 1280 x 576 screen, where a
 * unit is one pixel, so they double at 2560 x 1152. Placements are measured after a layout pass,
 * which Resize, RefreshLayout or a stepped frame provides.
 */
#include <cmath>

#include "engine/resources/Template.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

using engine::Rect;
using engine::Vector2;
using engine::ui::Canvas;
using engine::ui::CanvasScaleMode;
using engine::ui::RectTransform;
using uitest::ExpectRectNear;
using uitest::MakeRect;

class RectLayoutTest : public uitest::UiTest {};

TEST_F(RectLayoutTest, AnchorsPivotAndSizeGiveScreenRectsAtTwoScreenSizes) {
    RectTransform* inset = MakeRect("Inset", Root(), {0, 0}, {1, 1}, {-20, -20});
    // Both anchors and the pivot sit at the top right, so the offset of -10 puts the right edge at
    // 1280 - 10 = 1270 and the left edge at 1270 - 100 = 1170. Likewise the bottom edge is 576 -
    // 10 - 50 = 516.
    RectTransform* corner = MakeRect("Corner", Root(), {1, 1}, {1, 1}, {100, 50}, {-10, -10}, {1, 1});
    RectTransform* bottomBar = MakeRect("Bar", Root(), {0, 0}, {1, 0}, {0, 40}, {0, 0}, {0.5f, 0});
    // Anchors are fractions of the parent, not of the screen: this takes the left half of the
    // corner's 100 units and its full height.
    RectTransform* nested = MakeRect("Nested", corner, {0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, {0, 0});

    struct Case {
        int width, height;
        Rect inset, corner, bar, nested;
    };
    const Case cases[] = {
        // The reference size: one canvas unit per pixel.
        {1280, 576, {10, 10, 1260, 556}, {1170, 516, 100, 50}, {0, 0, 1280, 40}, {1170, 516, 50, 50}},
        // Twice the reference: everything doubles.
        {2560, 1152, {20, 20, 2520, 1112}, {2340, 1032, 200, 100}, {0, 0, 2560, 80}, {2340, 1032, 100, 100}},
        // Taller screen, width matched: scale 1.5, the canvas is 1280 x 720 units.
        {1920, 1080, {15, 15, 1890, 1050}, {1755, 990, 150, 75}, {0, 0, 1920, 60}, {1755, 990, 75, 75}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Resize(c.width, c.height);
        ExpectRectNear(ScreenRect(inset), c.inset);
        ExpectRectNear(ScreenRect(corner), c.corner);
        ExpectRectNear(ScreenRect(bottomBar), c.bar);
        ExpectRectNear(ScreenRect(nested), c.nested);
    }
}

TEST_F(RectLayoutTest, ScalerMatchesWidthOrHeightInLogSpace) {
    struct Case {
        Vector2 screen;
        float match;
        float scale;
    };
    // The two size ratios are blended as logarithms, not averaged. At 2560 x 576 the width ratio
    // is 2 and the height ratio 1, so a match of 0.5 gives 2^0.5, about 1.414, where a plain
    // average would give 1.5.
    const Case cases[] = {
        {{2560, 576}, 0, 2},   {{2560, 576}, 1, 1},  {{2560, 576}, 0.5f, std::sqrt(2.f)},
        {{640, 576}, 0, 0.5f}, {{1280, 1152}, 1, 2}, {{1280, 576}, 0.3f, 1},
    };
    for (const Case& c : cases) {
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->ScaleFactorFor(c.screen), c.scale, 1e-4f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
    // In this mode the factor is the fixed scaleFactor, whatever screen size is passed in.
    canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
    canvas->scaleFactor = 3;
    EXPECT_FLOAT_EQ(canvas->ScaleFactorFor({100, 100}), 3);
}

TEST_F(RectLayoutTest, MatchHeightKeepsTheReferenceHeight) {
    canvas->matchWidthOrHeight = 1;
    // The height ratio 1152 / 576 gives scale 2, so the root stays 576 units high and its width
    // becomes 2000 / 2 = 1000.
    Resize(2000, 1152);
    EXPECT_NEAR(Root()->Size().y, 576, 1e-3f);
    EXPECT_NEAR(Root()->Size().x, 1000, 1e-3f);
}

TEST_F(RectLayoutTest, ScreenPointToLocalPointHonoursScaleRotationAndPivot) {
    Resize(2560, 1152);  // scale 2
    RectTransform* rect = MakeRect("R", Root(), {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100});
    Vector2 centre{1280, 576};
    struct Case {
        float rotation;
        Vector2 screen, local;
    };
    // The offset from the centre is divided by the scale, then turned back by the rotation. For 90
    // degrees, 20 pixels to the right become (10, 0) units, and undoing the counter-clockwise turn
    // gives (0, -10). Local points are measured from the pivot, here the centre, hence zero in the
    // first row.
    const Case cases[] = {
        {0, centre, {0, 0}},
        {0, centre + Vector2{20, 10}, {10, 5}},
        {90, centre + Vector2{20, 0}, {0, -10}},
        {180, centre + Vector2{-40, 20}, {20, -10}},
    };
    for (const Case& c : cases) {
        rect->SetLocalRotation(c.rotation);
        Vector2 local;
        ASSERT_TRUE(engine::ui::ScreenPointToLocalPointInRectangle(rect, c.screen, nullptr, local));
        EXPECT_NEAR(local.x, c.local.x, 1e-3f) << "rotation " << c.rotation;
        EXPECT_NEAR(local.y, c.local.y, 1e-3f) << "rotation " << c.rotation;
    }
    rect->SetLocalRotation(0);
    // At scale 2 the rectangle spans 400 x 200 pixels, so its edges lie 200 and 100 pixels from
    // the centre.
    EXPECT_TRUE(engine::ui::RectangleContainsScreenPoint(rect, centre + Vector2{199, 99}));
    EXPECT_FALSE(engine::ui::RectangleContainsScreenPoint(rect, centre + Vector2{201, 0}));
}

TEST_F(RectLayoutTest, CanvasPointsMapToScreenThroughTheScale) {
    Resize(2560, 1152);
    EXPECT_TRUE(engine::ApproximatelyEqual(canvas->CanvasPointToScreen({640, 288}), Vector2{1280, 576}, 1e-3f));
    EXPECT_TRUE(engine::ApproximatelyEqual(canvas->ScreenToCanvasPoint({100, 50}), Vector2{50, 25}, 1e-3f));
}

TEST_F(RectLayoutTest, MovingTheLocalPositionMovesTheAnchoredPosition) {
    RectTransform* rect = MakeRect("R", Root(), {0, 0}, {0, 0}, {10, 10}, {5, 5});
    rect->SetLocalPosition(rect->LocalPosition() + engine::Vector3{30, -2, 0});
    EXPECT_TRUE(engine::ApproximatelyEqual(rect->AnchoredPosition(), Vector2{35, 3}));
    // And the anchored position survives a change of screen size.
    Resize(2560, 1152);
    // The centre pivot is at (35, 3) units, so the 10-unit square starts at (30, -2), and scale 2
    // doubles that to (60, -4).
    ExpectRectNear(ScreenRect(rect), {60, -4, 20, 20});
}

TEST_F(RectLayoutTest, ReparentingKeepsTheLayoutValues) {
    RectTransform* a = MakeRect("A", Root(), {0, 0}, {0, 0}, {200, 200}, {100, 100});
    RectTransform* b = MakeRect("B", Root(), {1, 1}, {1, 1}, {400, 400}, {-200, -200});
    RectTransform* child = MakeRect("Child", a, {0, 0}, {1, 1}, {0, 0});
    // Passing false keeps the anchors and offsets instead of the world placement, so the stretched
    // child now fills b, although b has another size and corner.
    child->SetParent(b, false);
    ExpectRectNear(ScreenRect(child), ScreenRect(b));
}

TEST_F(RectLayoutTest, TemplateSetsRectFields) {
    auto tmpl = engine::Template::FromJson(nlohmann::json::parse(R"({
        "name": "Panel",
        "transform": {"type": "engine::ui::RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0],
                      "pivot": [0.5, 0], "sizeDelta": [-100, 80], "anchoredPosition": [0, 20]},
        "children": [{"name": "Icon",
                      "transform": {"type": "engine::ui::RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5],
                                    "pivot": [0, 0.5], "sizeDelta": [40, 40], "anchoredPosition": [10, 0]}}]
    })"),
                                           "test:Panel");
    engine::GameObject* panel = engine::Instantiate(*tmpl, Root());
    ASSERT_NE(panel, nullptr);
    // The cast checks that the template's transform type was honoured, since the object could
    // otherwise carry a plain Transform.
    auto* rect = dynamic_cast<RectTransform*>(panel->GetTransform());
    ASSERT_NE(rect, nullptr);
    // Stretched across 1280 units with a size delta of -100, the panel is 1180 wide and centred,
    // leaving 50 on either side.
    ExpectRectNear(ScreenRect(rect), {50, 20, 1180, 80});
    auto* icon = dynamic_cast<RectTransform*>(rect->Find("Icon"));
    ASSERT_NE(icon, nullptr);
    // The icon's left-middle pivot sits 10 units in from the panel's left edge, x = 60, and at
    // half its height, y = 20 + 40 = 60. Half the icon's own height below that gives 40.
    ExpectRectNear(ScreenRect(icon), {60, 40, 40, 40});
}

}  // namespace

#include "engine/render/Camera.h"
#include "engine/render/PlatformEvents.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace {

TEST_F(RectLayoutTest, ResizeEventReLaysTheCanvasOutInTheNextFrame) {
    RectTransform* inset = MakeRect("Inset", Root(), {0, 0}, {1, 1}, {-20, -20});
    engine::PlatformEvents::Current().Inject(engine::PlatformEvent::Resized(2560, 1152));
    // The event is only queued by Inject; the frame has to pick it up and lay out again, with no
    // direct call to RefreshLayout.
    engine.StepFrames(1, 0.02);
    ExpectRectNear(ScreenRect(inset), {20, 20, 2520, 1112});
}

TEST_F(RectLayoutTest, CameraCanvasConvertsThroughTheCamera) {
    auto* cameraObject = engine::GameObject::Create("Camera");
    cameraObject->GetTransform()->SetLocalPosition({3, 1, -10});
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->orthographicSize = 5;
    canvas->renderMode = engine::ui::CanvasRenderMode::ScreenSpaceCamera;
    canvas->worldCamera = camera;
    canvas->RefreshLayout();
    // The canvas fills the camera's 10-unit-high view, centred on it.
    Rect world = ScreenRect(Root());
    ExpectRectNear(world, {0, 0, 1280, 576}, 0.05f);
    EXPECT_NEAR(Root()->Position().x, 3, 1e-4f);
    // An orthographic size of 5 is half the view height, so 576 canvas units must span 10 world
    // units.
    EXPECT_NEAR(Root()->LossyScale().y * 576, 10, 1e-3f);

    RectTransform* rect = MakeRect("Button", Root(), {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {100, 0});
    rect->GetGameObject()->AddComponent<engine::ui::Image>();
    int clicks = 0;
    rect->GetGameObject()->AddComponent<engine::ui::Button>()->onClick.AddListener([&] { ++clicks; });
    Vector2 local;
    // The button's centre is at 640 + 100 = 740 across and 288 up. The expected local offset
    // equals the pixel offset because the canvas still has one unit per pixel, even though its
    // world scale is tiny.
    ASSERT_TRUE(engine::ui::ScreenPointToLocalPointInRectangle(rect, {740 + 20, 288 + 10}, nullptr, local));
    EXPECT_NEAR(local.x, 20, 0.01f);
    EXPECT_NEAR(local.y, 10, 0.01f);
    Tap(rect);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(engine::ApproximatelyEqual(engine::ui::RectCenterOnScreen(rect), Vector2{740, 288}, 0.01f));
}

}  // namespace

namespace {

TEST_F(RectLayoutTest, OverlayCanvasUnderAMovedContainerStillCoversTheScreen) {
    auto* container = engine::GameObject::Create("Container");
    container->GetTransform()->SetLocalPosition({100, -40, 0});
    container->GetTransform()->SetLocalScale({2, 2, 1});
    auto* viewsObject = engine::GameObject::CreateWith<RectTransform>("Views", container->GetTransform());
    auto* views = viewsObject->AddComponent<engine::ui::Canvas>();
    RectTransform* inset = MakeRect("Inset", views->Rect(), {0, 0}, {1, 1}, {-20, -20});
    // The container's offset and doubling must not reach the nested canvas: the result equals that
    // of the same inset under an unmoved root. ScreenRect converts through the fixture's own
    // canvas here, not through views.
    ExpectRectNear(ScreenRect(inset), {10, 10, 1260, 556});
}

}  // namespace
