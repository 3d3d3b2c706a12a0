#pragma once
// A skeleton placed in the scene: it owns the pose and the animation state,
// advances them by game time while enabled, and draws the regions in world
// space. Skeleton units are pixels; `pixelsPerUnit` maps them to world units,
// and the object's transform carries the whole skeleton.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/render/WorldDrawable.h"
#include "engine/scene/Component.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {
class Texture;
}

namespace engine::skeleton {

class SkeletonAnimation : public Component, public IWorldDrawable {
public:
    // Set by templates.
    std::shared_ptr<SkeletonData> skeletonData;
    std::string initialSkin;
    std::string initialAnimation;
    bool loop = true;
    float timeScale = 1;  // multiplies game time, on top of State()->TimeScale()
    float pixelsPerUnit = 100;
    int sortingOrder = 0;

    // Null until the component has woken with skeleton data.
    Skeleton* GetSkeleton() { return _skeleton.get(); }
    AnimationState* State() { return _state.get(); }
    bool IsValid() const { return _skeleton != nullptr; }

    // A bone's position in the engine's world (through this object's transform); null when absent.
    std::optional<Vector3> BoneWorldPosition(std::string_view boneName) const;
    // The same for a bone of this component's skeleton.
    Vector3 BoneWorldPosition(const Bone& bone) const { return SkeletonToWorld(bone.WorldPosition()); }
    // Re-poses the skeleton from the current state at once (after setting an animation, say).
    void Refresh();

    int SortingOrder() const override { return sortingOrder; }
    const Component* HierarchyOwner() const override { return this; }
    void DrawWorld(DrawList& list, const WorldView& view) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    Vector3 SkeletonToWorld(Vector2 p) const;
    // The region image's texture, its header read on first use (the back-end
    // decodes a frame's new images together when it first draws them).
    std::shared_ptr<Texture> TextureFor(const std::string& file);

    std::unique_ptr<Skeleton> _skeleton;
    std::unique_ptr<AnimationState> _state;
    std::vector<RegionQuad> _quads;
    std::unordered_map<std::string, std::shared_ptr<Texture>> _textures;
    // Lets Update notice an animation listener destroying this component.
    std::shared_ptr<char> _life = std::make_shared<char>();
};

}  // namespace engine::skeleton
