#pragma once
// Base of what a canvas draws in a rectangle: a colour, whether it catches
// pointers (raycastTarget), and a look (material: grayscale, blend). A button
// tints a graphic through a separate tint colour, so the authored colour stays.
// Alpha does not matter to raycasts: a transparent full-screen image still
// catches every pointer.
#include <memory>

#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/ui/CanvasElement.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

class Graphic : public Component, public ICanvasElement {
public:
    Color color = Color::White();
    bool raycastTarget = true;
    std::shared_ptr<Material> material;

    RectTransform* Rect() const { return RectTransform::Of(GetTransform()); }
    Color Tint() const { return _tint; }
    void SetTint(Color tint) { _tint = tint; }
    // colour * tint, before the groups' alpha.
    Color DrawColor() const { return color * _tint; }
    bool Grayscale() const { return material && material->grayscale; }
    BlendMode Blend() const { return material ? material->blend : BlendMode::Normal; }

    bool IsRaycastTarget() const override { return raycastTarget; }
    bool RaycastContains(Vector2 screenPoint, const Canvas& canvas) const override;

protected:
    bool WantsFrameUpdates() const override { return false; }

private:
    Color _tint = Color::White();
};

}  // namespace engine::ui
