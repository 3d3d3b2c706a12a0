/*
 * Enabling forgets the cached canvas and lays the rectangle out at once. After that, each late
 * update compares the canvas scale and device insets with the last applied pair and lays out again
 * on a difference. Until a canvas is found nothing is recorded, so later frames keep trying.
 */
#include "ui/SafeArea.h"

#include "engine/resources/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace ui {

engine::ui::Canvas* SafeArea::RootCanvas() {
    // A view is built at the top of the scene and moved under its layer after, so the canvas is looked up late.
    if (!_canvas) {
        if (engine::ui::Canvas* canvas = engine::ui::FindCanvas(GetTransform())) _canvas = canvas->RootCanvas();
    }
    return _canvas.Get();
}

void SafeArea::OnEnable() {
    _canvas.Reset();
    _appliedScale = 0;
    Apply();
}

void SafeArea::LateUpdate() {
    engine::ui::Canvas* canvas = RootCanvas();
    if (!canvas) return;
    if (canvas->CurrentScaleFactor() != _appliedScale || engine::Device::SafeArea() != _appliedInsets) Apply();
}

void SafeArea::Apply() {
    engine::ui::RectTransform* rect = engine::ui::RectTransform::Of(GetTransform());
    engine::ui::Canvas* canvas = RootCanvas();
    if (!rect || !canvas) return;
    const engine::SafeAreaInsets insets = engine::Device::SafeArea();
    const float scale = canvas->CurrentScaleFactor() > 0 ? canvas->CurrentScaleFactor() : 1;
    const float left = insets.left / scale, right = insets.right / scale;
    const float top = insets.top / scale, bottom = insets.bottom / scale;
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetPivot({0.5f, 0.5f});
    // At scale 2, a left inset of 80 pixels alone becomes 40 units: the width shrinks by 40 and
    // the centre moves 20 right, leaving the right edge in place.
    rect->SetSizeDelta({-(left + right), -(top + bottom)});
    rect->SetAnchoredPosition({(left - right) / 2, (bottom - top) / 2});
    _appliedInsets = insets;
    _appliedScale = canvas->CurrentScaleFactor();
}

}  // namespace ui

FABULA_COMPONENT(ui::SafeArea, {});
