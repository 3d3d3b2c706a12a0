/*
 * Finds the parts of a loaded skeleton by name and turns enum values to and from their text.
 * Lookups in the lists scan in order and take the first match, giving -1 or null when there is
 * none. Attachments are the exception: a skin keeps them hashed by name, in one map per slot.
 */
#include "engine/skeleton/SkeletonData.h"

#include <algorithm>

namespace engine::skeleton {

namespace {

// nameOf reads the name from an element; the lambdas passed in return a reference, so no string is
// copied while searching.
template <class List, class Name>
int IndexByName(const List& list, std::string_view wanted, Name nameOf) {
    for (size_t i = 0; i < list.size(); ++i)
        if (nameOf(list[i]) == wanted) return static_cast<int>(i);
    return -1;
}

}  // namespace

// Matching is exact and case-sensitive; an unknown word gives nullopt, which leaves the error
// message to the caller.
std::optional<Inherit> ParseInherit(std::string_view text) {
    if (text == "normal") return Inherit::Normal;
    if (text == "onlyTranslation") return Inherit::OnlyTranslation;
    if (text == "noRotationOrReflection") return Inherit::NoRotationOrReflection;
    if (text == "noScale") return Inherit::NoScale;
    if (text == "noScaleOrReflection") return Inherit::NoScaleOrReflection;
    return std::nullopt;
}

std::optional<BlendMode> ParseBlendMode(std::string_view text) {
    if (text == "normal") return BlendMode::Normal;
    if (text == "additive") return BlendMode::Additive;
    if (text == "multiply") return BlendMode::Multiply;
    if (text == "screen") return BlendMode::Screen;
    return std::nullopt;
}

std::string_view BlendModeName(BlendMode mode) {
    switch (mode) {
        case BlendMode::Additive:
            return "additive";
        case BlendMode::Multiply:
            return "multiply";
        case BlendMode::Screen:
            return "screen";
        case BlendMode::Normal:
        default:
            return "normal";
    }
}

RegionAttachment& Skin::Add(int slotIndex, RegionAttachment attachment) {
    // at() throws for an index out of range, and a negative one becomes huge in the cast; Find
    // answers null instead.
    auto& slot = _slots.at(static_cast<size_t>(slotIndex));
    // The key is copied out first, because the attachment, its name included, is then moved into
    // the map.
    std::string key = attachment.name;
    return slot.insert_or_assign(std::move(key), std::move(attachment)).first->second;
}

const RegionAttachment* Skin::Find(int slotIndex, std::string_view name) const {
    if (slotIndex < 0 || static_cast<size_t>(slotIndex) >= _slots.size()) return nullptr;
    const auto& slot = _slots[static_cast<size_t>(slotIndex)];
    // The map's hash and comparison are transparent, so the view is looked up without building a
    // std::string.
    auto it = slot.find(name);
    return it == slot.end() ? nullptr : &it->second;
}

size_t Skin::Count() const {
    size_t n = 0;
    for (const auto& slot : _slots) n += slot.size();
    return n;
}

int SkeletonData::FindBoneIndex(std::string_view boneName) const {
    return IndexByName(bones, boneName, [](const BoneData& b) -> const std::string& { return b.name; });
}

int SkeletonData::FindSlotIndex(std::string_view slotName) const {
    return IndexByName(slots, slotName, [](const SlotData& s) -> const std::string& { return s.name; });
}

const BoneData* SkeletonData::FindBone(std::string_view boneName) const {
    int i = FindBoneIndex(boneName);
    return i < 0 ? nullptr : &bones[static_cast<size_t>(i)];
}

const SlotData* SkeletonData::FindSlot(std::string_view slotName) const {
    int i = FindSlotIndex(slotName);
    return i < 0 ? nullptr : &slots[static_cast<size_t>(i)];
}

// Skins are held through unique_ptr, so the pointer stays good when more skins are added; one from
// FindBone, FindSlot or FindEvent may dangle once its vector grows.
const Skin* SkeletonData::FindSkin(std::string_view skinName) const {
    for (const auto& skin : skins)
        if (skin->Name() == skinName) return skin.get();
    return nullptr;
}

const EventData* SkeletonData::FindEvent(std::string_view eventName) const {
    for (const auto& e : events)
        if (e.name == eventName) return &e;
    return nullptr;
}

const Animation* SkeletonData::FindAnimation(std::string_view animationName) const {
    for (const auto& a : animations)
        if (a->Name() == animationName) return a.get();
    return nullptr;
}

}  // namespace engine::skeleton
