#pragma once
// Keyed changes of one skeleton property over an animation's time. Bone
// timelines key offsets from the setup pose (rotation, translation and shear
// are added, scale is multiplied); slot colour timelines key absolute colours.
// Applying with alpha < 1 moves the current value that fraction of the way
// towards the keyed one, which is how cross-fades are built.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/skeleton/Curve.h"

namespace engine::skeleton {

class Skeleton;

// What a timeline changes, so a cross-fade can tell which properties only
// the outgoing animation touches.
enum class PropertyKind : uint8_t {
    BoneRotate,
    BoneX,
    BoneY,
    BoneScaleX,
    BoneScaleY,
    BoneShearX,
    BoneShearY,
    SlotAttachment,
    SlotRgb,
    SlotAlpha,
    DrawOrder,
};
using PropertyId = uint32_t;

constexpr PropertyId MakePropertyId(PropertyKind kind, int index) {
    return (static_cast<PropertyId>(kind) << 24) | (static_cast<PropertyId>(index) & 0xFFFFFF);
}
constexpr PropertyKind KindOf(PropertyId id) {
    return static_cast<PropertyKind>(id >> 24);
}
constexpr int IndexOf(PropertyId id) {
    return static_cast<int>(id & 0xFFFFFF);
}

// Discrete properties (attachments, draw order) cannot be blended; during a
// cross-fade they switch half way through.
constexpr float DISCRETE_SWITCH_ALPHA = 0.5f;

// Moves one property `alpha` of the way back to its setup value.
void BlendPropertyToSetup(Skeleton& skeleton, PropertyId property, float alpha);

class Timeline {
public:
    virtual ~Timeline() = default;
    virtual void Apply(Skeleton& skeleton, float time, float alpha) const = 0;
    // Time of the last key.
    virtual float Duration() const = 0;
    const std::vector<PropertyId>& Properties() const { return _properties; }

protected:
    std::vector<PropertyId> _properties;
};

// Keys of one or more float channels, each key carrying the curve of the
// segment that leaves it, per channel.
class CurveTimeline : public Timeline {
public:
    explicit CurveTimeline(int channels) : _channels(channels) {}

    int Channels() const { return _channels; }
    int KeyCount() const { return static_cast<int>(_times.size()); }
    // `values` and `curves` hold one entry per channel; keys are added in time order.
    void AddKey(float time, std::span<const float> values, std::span<const CurveSegment> curves);
    float Duration() const override { return _times.empty() ? 0 : _times.back(); }
    // The channel values at `time`; false (and `out` untouched) before the
    // first key, where the property keeps its setup value.
    bool Sample(float time, float* out) const;

protected:
    int _channels;
    std::vector<float> _times;
    std::vector<float> _values;         // key-major, _channels per key
    std::vector<CurveSegment> _curves;  // the same layout
};

enum class BoneProperty { Rotate, Translate, TranslateX, TranslateY, Scale, ScaleX, ScaleY, Shear, ShearX, ShearY };

class BoneTimeline final : public CurveTimeline {
public:
    BoneTimeline(BoneProperty property, int boneIndex);
    void Apply(Skeleton& skeleton, float time, float alpha) const override;
    BoneProperty Property() const { return _property; }
    int BoneIndex() const { return _boneIndex; }

private:
    BoneProperty _property;
    int _boneIndex;
};

enum class SlotColorProperty { Rgba, Rgb, Alpha };

class SlotColorTimeline final : public CurveTimeline {
public:
    SlotColorTimeline(SlotColorProperty property, int slotIndex);
    void Apply(Skeleton& skeleton, float time, float alpha) const override;
    int SlotIndex() const { return _slotIndex; }

private:
    SlotColorProperty _property;
    int _slotIndex;
};

class AttachmentTimeline final : public Timeline {
public:
    explicit AttachmentTimeline(int slotIndex);
    // An empty name clears the slot.
    void AddKey(float time, std::string attachmentName);
    void Apply(Skeleton& skeleton, float time, float alpha) const override;
    float Duration() const override { return _times.empty() ? 0 : _times.back(); }

private:
    int _slotIndex;
    std::vector<float> _times;
    std::vector<std::string> _names;
};

class DrawOrderTimeline final : public Timeline {
public:
    DrawOrderTimeline();
    // `order` lists slot indexes back to front; empty means the setup order.
    void AddKey(float time, std::vector<int> order);
    void Apply(Skeleton& skeleton, float time, float alpha) const override;
    float Duration() const override { return _times.empty() ? 0 : _times.back(); }

private:
    std::vector<float> _times;
    std::vector<std::vector<int>> _orders;
};

// Index of the last key at or before `time`, or -1 before the first.
int FindKey(std::span<const float> times, float time);

}  // namespace engine::skeleton
