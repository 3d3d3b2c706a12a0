/*
 * Poses a skeleton built from shared data and turns the result into quads to draw. Bones and slots
 * live in vectors filled once by the constructor; parent links, slots and the draw order are
 * pointers into them. Setup attachments are looked up through the skins ahead of time and kept in
 * the slots, so going back to the setup pose just copies pointers. After a change of pose,
 * UpdateWorldTransform has to run before CollectRegions.
 */
#include "engine/skeleton/Skeleton.h"

#include <cmath>

namespace engine::skeleton {

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : _data(std::move(data)) {
    // Reserving the full count keeps the bones from moving while the vector is filled; without it
    // a later emplace_back could leave earlier parent pointers dangling.
    _bones.reserve(_data->bones.size());
    for (const BoneData& b : _data->bones) {
        Bone* parent = b.parent >= 0 ? &_bones[static_cast<size_t>(b.parent)] : nullptr;
        _bones.emplace_back(b, parent);
    }
    _slots.reserve(_data->slots.size());
    for (const SlotData& s : _data->slots) _slots.emplace_back(s, _bones[static_cast<size_t>(s.bone)]);
    _defaultSkin = _data->DefaultSkin();
    // Has to come before SetToSetupPose, which copies the attachments resolved here.
    ResolveSetupAttachments();
    SetToSetupPose();
}

Bone* Skeleton::FindBone(std::string_view name) {
    int i = _data->FindBoneIndex(name);
    return i < 0 ? nullptr : &_bones[static_cast<size_t>(i)];
}

const Bone* Skeleton::FindBone(std::string_view name) const {
    return const_cast<Skeleton*>(this)->FindBone(name);
}

Slot* Skeleton::FindSlot(std::string_view name) {
    int i = _data->FindSlotIndex(name);
    return i < 0 ? nullptr : &_slots[static_cast<size_t>(i)];
}

const Slot* Skeleton::FindSlot(std::string_view name) const {
    return const_cast<Skeleton*>(this)->FindSlot(name);
}

void Skeleton::SetDrawOrder(std::span<const int> slotIndexes) {
    // The whole list is checked before the first write, so a bad size or index leaves the old
    // order as it was.
    if (slotIndexes.size() != _slots.size()) return;
    for (size_t i = 0; i < slotIndexes.size(); ++i) {
        int index = slotIndexes[i];
        if (index < 0 || static_cast<size_t>(index) >= _slots.size()) return;
    }
    for (size_t i = 0; i < slotIndexes.size(); ++i) _drawOrder[i] = &_slots[static_cast<size_t>(slotIndexes[i])];
    _drawOrderChanged = true;
}

void Skeleton::ResetDrawOrder() {
    // Every frame starts from the setup pose: most skeletons never change their order.
    if (!_drawOrderChanged && _drawOrder.size() == _slots.size()) return;
    // The list is empty on the first call, from the constructor, which is why the early return
    // also compares sizes.
    _drawOrder.resize(_slots.size());
    for (size_t i = 0; i < _slots.size(); ++i) _drawOrder[i] = &_slots[i];
    _drawOrderChanged = false;
}

bool Skeleton::SetSkin(std::string_view skinName) {
    const Skin* skin = skinName.empty() ? nullptr : _data->FindSkin(skinName);
    if (!skinName.empty() && !skin) return false;
    _skin = skin;
    ResolveSetupAttachments();
    // The new skin's images show at once, not only after the next Apply.
    for (Slot& s : _slots) s._attachment = s._setupAttachment;
    return true;
}

const RegionAttachment* Skeleton::GetAttachment(int slotIndex, std::string_view attachmentName) const {
    if (attachmentName.empty()) return nullptr;
    if (_skin)
        if (const RegionAttachment* a = _skin->Find(slotIndex, attachmentName)) return a;
    return _defaultSkin ? _defaultSkin->Find(slotIndex, attachmentName) : nullptr;
}

bool Skeleton::SetAttachment(std::string_view slotName, std::string_view attachmentName) {
    Slot* slot = FindSlot(slotName);
    if (!slot) return false;
    const RegionAttachment* attachment = GetAttachment(slot->Index(), attachmentName);
    // Null with a non-empty name means nothing was found, and the slot keeps what it shows; an
    // empty name passes on and clears it.
    if (!attachment && !attachmentName.empty()) return false;
    slot->SetAttachment(attachment);
    return true;
}

void Skeleton::SetToSetupPose() {
    SetBonesToSetupPose();
    SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
    for (Bone& b : _bones) b.SetToSetupPose();
}

void Skeleton::SetSlotsToSetupPose() {
    ResetDrawOrder();
    for (Slot& s : _slots) {
        s._color = s._data->color;
        s._attachment = s._setupAttachment;
    }
}

void Skeleton::UpdateWorldTransform() {
    // Bones are stored parent-first, so one pass sees every parent done.
    for (Bone& b : _bones) b.UpdateWorldTransform(_position.x, _position.y, _scale.x, _scale.y);
}

void Skeleton::SetFlip(bool flipX, bool flipY) {
    // Taking the absolute value first makes the call repeatable: from a scale of 2 or -2, flipX
    // gives -2 and no flip gives 2.
    _scale.x = flipX ? -std::fabs(_scale.x) : std::fabs(_scale.x);
    _scale.y = flipY ? -std::fabs(_scale.y) : std::fabs(_scale.y);
}

void Skeleton::CollectRegions(std::vector<RegionQuad>& out) const {
    out.clear();
    for (const Slot* slot : _drawOrder) {
        const RegionAttachment* region = slot->Attachment();
        if (!region) continue;
        Color color = _color * slot->GetColor() * region->color;
        if (color.a <= 0) continue;
        RegionQuad& quad = out.emplace_back();
        quad.slot = slot;
        quad.attachment = region;
        quad.corners = region->WorldCorners(slot->GetBone());
        quad.color = color;
        quad.blend = slot->Blend();
    }
}

void Skeleton::ResolveSetupAttachments() {
    // The pointers found are cached in the slots, so this has to run again whenever _skin changes.
    for (Slot& s : _slots) s._setupAttachment = GetAttachment(s.Index(), s._data->attachment);
}

}  // namespace engine::skeleton
