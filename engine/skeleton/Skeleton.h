#pragma once
// A posed instance of a SkeletonData: bones, slots, the draw order, the active
// skin and where the skeleton stands. Each frame an AnimationState applies
// its tracks here, then UpdateWorldTransform works out every bone in skeleton
// space (y up, origin at the root position), ready to draw:
//
//   state.Update(dt);
//   state.Apply(skeleton);
//   skeleton.UpdateWorldTransform();
//   skeleton.CollectRegions(quads);   // back to front
#include <array>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/skeleton/Bone.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/Slot.h"

namespace engine::skeleton {

// What drawing one visible region attachment needs, in skeleton space.
struct RegionQuad {
    const Slot* slot = nullptr;
    const RegionAttachment* attachment = nullptr;
    std::array<Vector2, 4> corners{};  // bottom-left, bottom-right, top-right, top-left
    std::array<Vector2, 4> uvs = RegionAttachment::UVS;
    Color color;  // skeleton colour * slot colour * attachment colour
    BlendMode blend = BlendMode::Normal;

    const std::string& ImagePath() const { return attachment->imagePath; }
};

class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    const SkeletonData& Data() const { return *_data; }
    const std::shared_ptr<const SkeletonData>& DataPtr() const { return _data; }

    std::span<Bone> Bones() { return _bones; }
    std::span<const Bone> Bones() const { return _bones; }
    std::span<Slot> Slots() { return _slots; }
    std::span<const Slot> Slots() const { return _slots; }
    Bone& GetBone(int index) { return _bones[static_cast<size_t>(index)]; }
    Slot& GetSlot(int index) { return _slots[static_cast<size_t>(index)]; }
    // Null when there is no such bone or slot.
    Bone* FindBone(std::string_view name);
    const Bone* FindBone(std::string_view name) const;
    Slot* FindSlot(std::string_view name);
    const Slot* FindSlot(std::string_view name) const;
    Bone* RootBone() { return _bones.empty() ? nullptr : &_bones.front(); }

    // Back to front.
    const std::vector<Slot*>& DrawOrder() const { return _drawOrder; }
    // Slot indexes back to front; an order of the wrong size is ignored.
    void SetDrawOrder(std::span<const int> slotIndexes);
    void ResetDrawOrder();

    // Attachments are looked up in the active skin first, then in "default".
    // An unknown skin name leaves the skin unchanged and returns false; an
    // empty name goes back to the default skin alone.
    bool SetSkin(std::string_view skinName);
    const Skin* ActiveSkin() const { return _skin; }
    const RegionAttachment* GetAttachment(int slotIndex, std::string_view attachmentName) const;
    // Shows the named attachment in the slot (empty name: none). False when the
    // slot or the attachment does not exist.
    bool SetAttachment(std::string_view slotName, std::string_view attachmentName);

    void SetToSetupPose();
    void SetBonesToSetupPose();
    void SetSlotsToSetupPose();
    // The setup value of one slot only (colour, attachment), for cross-fades.
    const RegionAttachment* SetupAttachment(int slotIndex) const {
        return _slots[static_cast<size_t>(slotIndex)]._setupAttachment;
    }

    void UpdateWorldTransform();

    Vector2 Position() const { return _position; }
    void SetPosition(Vector2 position) { _position = position; }
    // Signed: a negative scale mirrors the skeleton on that axis.
    Vector2 Scale() const { return _scale; }
    void SetScale(Vector2 scale) { _scale = scale; }
    bool FlipX() const { return _scale.x < 0; }
    bool FlipY() const { return _scale.y < 0; }
    void SetFlip(bool flipX, bool flipY);

    const Color& GetColor() const { return _color; }
    void SetColor(const Color& color) { _color = color; }

    // Every slot that shows a region with some opacity, back to front. Call
    // after UpdateWorldTransform. `out` is cleared first and reused.
    void CollectRegions(std::vector<RegionQuad>& out) const;

private:
    void ResolveSetupAttachments();

    std::shared_ptr<const SkeletonData> _data;
    std::vector<Bone> _bones;  // never resized after construction: bones point at their parents
    std::vector<Slot> _slots;
    std::vector<Slot*> _drawOrder;
    bool _drawOrderChanged = false;  // since the last reset to the setup order
    const Skin* _skin = nullptr;
    const Skin* _defaultSkin = nullptr;
    Vector2 _position;
    Vector2 _scale = Vector2::One();
    Color _color = Color::White();
};

}  // namespace engine::skeleton
