#pragma once
// What a canvas draws and raycasts against: images, texts, particle effects on
// a canvas. The canvas walks its tree in hierarchy order (parents before
// children, siblings in order), so later elements are drawn on top and win
// raycasts.
#include <array>
#include <memory>

#include "engine/math/Color.h"
#include "engine/math/Matrix.h"
#include "engine/math/Vector.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderTarget.h"

namespace engine {
class Component;
class Texture;
}  // namespace engine

namespace engine::ui {

class Canvas;

struct CanvasDrawContext {
    DrawList& list;
    const RenderTarget& target;
    const Canvas& canvas;
    float alpha = 1;  // canvas groups above the element, multiplied

    // A canvas world point to draw-list pixels.
    Vector2 ToDraw(Vector3 world) const;
    // A quad given in the element's local space, corners top-left, top-right,
    // bottom-right, bottom-left; uvs in the same order (0..1, origin top-left).
    void AddQuad(const Matrix4x4& localToWorld, const std::array<Vector2, 4>& local, const std::array<Vector2, 4>& uv,
                 Color color, std::shared_ptr<Texture> texture, bool grayscale = false,
                 BlendMode blend = BlendMode::Normal) const;
};

class ICanvasElement {
public:
    virtual ~ICanvasElement() = default;
    virtual void PopulateCanvas(CanvasDrawContext& context) = 0;
    // Raycast targets catch pointers inside their rectangle.
    virtual bool IsRaycastTarget() const { return false; }
    virtual bool RaycastContains(Vector2 /*screenPoint*/, const Canvas& /*canvas*/) const { return false; }
};

}  // namespace engine::ui
