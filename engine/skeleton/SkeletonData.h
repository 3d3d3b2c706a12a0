#pragma once
// The shared, read-only description of a skeleton as loaded from a file:
// bones in parent-first order, slots in setup draw order, skins with their
// attachments, event definitions and animations. Many Skeleton instances and
// animation states can share one SkeletonData.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math/Color.h"
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/RegionAttachment.h"

namespace engine::skeleton {

// How much of its parent's world transform a bone takes on.
enum class Inherit { Normal, OnlyTranslation, NoRotationOrReflection, NoScale, NoScaleOrReflection };

enum class BlendMode { Normal, Additive, Multiply, Screen };

std::optional<Inherit> ParseInherit(std::string_view text);
std::optional<BlendMode> ParseBlendMode(std::string_view text);
std::string_view BlendModeName(BlendMode mode);

// A bone's transform relative to its parent. Rotation and shear in degrees.
struct BonePose {
    float x = 0, y = 0, rotation = 0;
    float scaleX = 1, scaleY = 1;
    float shearX = 0, shearY = 0;
};

struct BoneData {
    int index = 0;
    std::string name;
    int parent = -1;  // index of the parent, always lower than this bone's
    float length = 0;
    BonePose setup;
    Inherit inherit = Inherit::Normal;
};

struct SlotData {
    int index = 0;
    std::string name;
    int bone = 0;
    Color color = Color::White();
    std::string attachment;  // setup attachment name, empty for none
    BlendMode blend = BlendMode::Normal;
};

// A named set of attachments, per slot and attachment name.
class Skin {
public:
    explicit Skin(std::string name, size_t slotCount) : _name(std::move(name)), _slots(slotCount) {}

    const std::string& Name() const { return _name; }
    // Replaces any attachment of the same name in that slot.
    RegionAttachment& Add(int slotIndex, RegionAttachment attachment);
    const RegionAttachment* Find(int slotIndex, std::string_view name) const;
    size_t Count() const;
    // Calls f(slotIndex, attachment) for every attachment, in no set order.
    template <class F>
    void ForEach(F&& f) const {
        for (size_t i = 0; i < _slots.size(); ++i)
            for (const auto& [name, attachment] : _slots[i]) f(static_cast<int>(i), attachment);
    }

private:
    struct StringHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using SlotAttachments = std::unordered_map<std::string, RegionAttachment, StringHash, std::equal_to<>>;

    std::string _name;
    std::vector<SlotAttachments> _slots;
};

class SkeletonData {
public:
    // The file it came from, as given to the loader; Name() is its file name.
    std::filesystem::path file;
    std::string name;
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<std::unique_ptr<Skin>> skins;
    std::vector<EventData> events;
    std::vector<std::unique_ptr<Animation>> animations;
    // What the file used that this runtime skips ("mesh attachments", ...).
    std::vector<std::string> unsupported;

    const std::string& Name() const { return name; }
    const BoneData* FindBone(std::string_view boneName) const;
    const SlotData* FindSlot(std::string_view slotName) const;
    int FindBoneIndex(std::string_view boneName) const;
    int FindSlotIndex(std::string_view slotName) const;
    const Skin* FindSkin(std::string_view skinName) const;
    const Skin* DefaultSkin() const { return FindSkin("default"); }
    const EventData* FindEvent(std::string_view eventName) const;
    const Animation* FindAnimation(std::string_view animationName) const;
};

}  // namespace engine::skeleton
