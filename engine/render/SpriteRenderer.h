#pragma once
// A sprite in world space: drawn at its transform (rotation and scale
// included) by the camera pass, sorted by `sortingOrder` then hierarchy.
// The sprite's pivot sits at the object's position; its size is the
// sprite's pixel size / pixels per unit.
#include <memory>

#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/WorldDrawable.h"
#include "engine/scene/Component.h"

namespace engine {

class SpriteRenderer : public Component, public IWorldDrawable {
public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::White();
    int sortingOrder = 0;
    bool flipX = false;
    bool flipY = false;
    std::shared_ptr<Material> material;  // null: the normal look

    int SortingOrder() const override { return sortingOrder; }
    const Component* HierarchyOwner() const override { return this; }
    void DrawWorld(DrawList& list, const WorldView& view) override;

    // Corners in world space: bottom-left, bottom-right, top-right, top-left.
    std::array<Vector3, 4> WorldCorners() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    bool WantsFrameUpdates() const override { return false; }
};

}  // namespace engine
