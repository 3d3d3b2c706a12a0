#pragma once
// Something drawn in world space by the camera pass: sprites, skeletons,
// particles. The pass sorts every registered drawable by SortingOrder, then
// by its owner's place in the scene hierarchy (depth-first, parents before
// children, siblings in order), and hands each a view that maps world
// points to draw-list pixels.
#include "engine/math/Matrix.h"
#include "engine/math/Vector.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderTarget.h"

namespace engine {

class Camera;
class Component;

struct WorldView {
    const Camera* camera = nullptr;
    RenderTarget target;
    Matrix4x4 worldToDraw = Matrix4x4::Identity();  // world units -> draw-list pixels (y down)

    Vector2 ToDraw(Vector3 world) const { return worldToDraw.MultiplyPoint3x4(world).xy(); }
};

class IWorldDrawable {
public:
    virtual ~IWorldDrawable() = default;
    virtual int SortingOrder() const { return 0; }
    // The component whose object places this drawable in the hierarchy order.
    virtual const Component* HierarchyOwner() const = 0;
    virtual void DrawWorld(DrawList& list, const WorldView& view) = 0;
};

}  // namespace engine
