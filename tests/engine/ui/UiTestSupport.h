/*
 * Gives UI tests a fixture that owns the engine and creates the canvas in SetUp, so objects made
 * with MakeRect have a running engine and a root to hang from. A test places rectangles, resizes
 * or sends pointer input, then compares ScreenRect with ExpectRectNear.
 */
#pragma once
// A headless engine with one overlay canvas at the renderer's size, and
// helpers to build rectangles and read their placement in screen pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace uitest {

using engine::Rect;
using engine::Vector2;
using engine::ui::RectTransform;

// The size is the anchors' span of the parent plus sizeDelta: across 1280 units, anchors 0 to 1
// with -20 give 1260, while equal anchors make sizeDelta the size itself. The cast holds because
// CreateWith is asked for a RectTransform.
inline RectTransform* MakeRect(const std::string& name, engine::Transform* parent, Vector2 anchorMin, Vector2 anchorMax,
                               Vector2 sizeDelta, Vector2 anchoredPosition = {}, Vector2 pivot = {0.5f, 0.5f}) {
    auto* rect =
        static_cast<RectTransform*>(engine::GameObject::CreateWith<RectTransform>(name, parent)->GetTransform());
    rect->SetAnchors(anchorMin, anchorMax);
    rect->SetPivot(pivot);
    rect->SetSizeDelta(sizeDelta);
    rect->SetAnchoredPosition(anchoredPosition);
    return rect;
}

// Fills the parent.
inline RectTransform* Stretch(const std::string& name, engine::Transform* parent) {
    return MakeRect(name, parent, {0, 0}, {1, 1}, {0, 0});
}

class UiTest : public ::testing::Test {
protected:
    // A derived fixture that overrides this must call it first, since Root() dereferences canvas.
    void SetUp() override {
        canvasObject = engine::GameObject::CreateWith<RectTransform>("Canvas");
        canvas = canvasObject->AddComponent<engine::ui::Canvas>();
    }

    RectTransform* Root() const { return canvas->Rect(); }
    engine::ui::EventSystem& Events() { return engine::ui::EventSystem::Current(); }

    // The renderer changes first because the layout takes its size from there; the refresh makes
    // the result readable without stepping a frame.
    void Resize(int w, int h) {
        engine::Renderer::Current().Resize(w, h);
        canvas->RefreshLayout();
    }

    // The bounds of a rectangle on screen (pixels, origin bottom-left).
    Rect ScreenRect(const RectTransform* rect) const {
        engine::Vector3 corners[4];
        rect->GetWorldCorners(corners);
        // Starting from a real corner and widening over the four gives the axis-aligned bounds, so
        // a 200 x 100 rectangle turned by 90 degrees reads as 100 x 200.
        Vector2 lo = canvas->WorldToScreen(corners[0]), hi = lo;
        for (const auto& c : corners) {
            Vector2 p = canvas->WorldToScreen(c);
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        return Rect::MinMax(lo, hi);
    }

    // Presses and releases at the centre of `at` and `releaseAt` (the same by default).
    void Tap(const RectTransform* at, const RectTransform* releaseAt = nullptr) {
        Events().PointerDown(engine::ui::RectCenterOnScreen(at));
        // The release point is computed after the press was handled, so it follows a rectangle
        // that the press moved.
        Events().PointerUp(engine::ui::RectCenterOnScreen(releaseAt ? releaseAt : at));
    }

    engine::Engine engine{std::make_unique<engine::ManualClock>()};
    engine::GameObject* canvasObject = nullptr;
    engine::ui::Canvas* canvas = nullptr;
};

inline void ExpectRectNear(const Rect& actual, const Rect& expected, float eps = 0.01f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.width, expected.width, eps);
    EXPECT_NEAR(actual.height, expected.height, eps);
}

}  // namespace uitest
