/*
 * Projects the four corners of the mask's rectangle to the screen and returns their upright
 * bounds, so a rotated mask clips to the box around it, not to its slanted edges.
 */
#include "engine/ui/RectMask.h"

#include <algorithm>

#include "engine/resources/TypeRegistry.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

Rect RectMask::ScreenClip(const Canvas& canvas) const {
    auto* rect = RectTransform::Of(GetTransform());
    // A plain transform has no corners to bound.
    if (!rect) return {};
    Vector3 corners[4];
    rect->GetWorldCorners(corners);
    Vector2 lo = canvas.WorldToScreen(corners[0]), hi = lo;
    for (int i = 1; i < 4; ++i) {
        Vector2 p = canvas.WorldToScreen(corners[i]);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return Rect::MinMax(lo, hi);
}

}  // namespace engine::ui

FABULA_COMPONENT(engine::ui::RectMask, {});
