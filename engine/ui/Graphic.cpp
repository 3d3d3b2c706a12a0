/*
 * Tests whether a screen point falls on a graphic's rectangle by converting it through the canvas
 * into world space. A graphic without a rectangle catches nothing, and colour plays no part.
 */
#include "engine/ui/Graphic.h"

#include "engine/resources/TypeRegistry.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

bool Graphic::RaycastContains(Vector2 screenPoint, const Canvas& canvas) const {
    const RectTransform* rect = Rect();
    if (!rect) return false;
    return rect->ContainsWorldPoint(canvas.ScreenToWorld(screenPoint));
}

}  // namespace engine::ui

FABULA_COMPONENT(engine::ui::Graphic, {
    field("color", &engine::ui::Graphic::color);
    field("raycastTarget", &engine::ui::Graphic::raycastTarget);
    field("material", &engine::ui::Graphic::material);
});
