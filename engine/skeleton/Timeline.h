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

// What a playing track entry remembers of one timeline from frame to frame:
// the key segment the last sampled time fell in and the values sampled. It
// is only a hint: a time outside the remembered segment is looked up afresh,
// so seeking back, looping and a reused entry stay right, and the values are
// reused only for the very same time (a frozen or finished entry).
struct TimelineCursor {
    static constexpr int MAX_CHANNELS = 4;
    static constexpr int UNKNOWN = -2;  // nothing remembered; -1 is "before the first key"

    int key = UNKNOWN;
    float time = 0;  // the time last sampled
    float values[MAX_CHANNELS] = {};
};

class Timeline {
public:
    virtual ~Timeline() = default;
    // Poses the skeleton at `time`; the cursor carries what the timeline
    // remembers between calls for one playing entry.
    virtual void Apply(Skeleton& skeleton, float time, float alpha, TimelineCursor& cursor) const = 0;
    // The same with nothing remembered.
    void Apply(Skeleton& skeleton, float time, float alpha) const {
        TimelineCursor cursor;
        Apply(skeleton, time, alpha, cursor);
    }
    // Time of the last key.
    virtual float Duration() const = 0;
    const std::vector<PropertyId>& Properties() const { return _properties; }

protected:
    std::vector<PropertyId> _properties;
};

// Keys of one to four float channels, each key carrying the curve of the
// segment that leaves it, per channel. Segments are made ready to evaluate
// as keys are added: a Bézier keeps its time and value cubics, and a
// segment along which no channel changes is marked as holding, so sampling
// it costs a copy.
class CurveTimeline : public Timeline {
public:
    // Clamped to 1..TimelineCursor::MAX_CHANNELS.
    explicit CurveTimeline(int channels);

    int Channels() const { return _channels; }
    int KeyCount() const { return static_cast<int>(_times.size()); }
    // `values` and `curves` hold one entry per channel; keys are added in time order.
    void AddKey(float time, std::span<const float> values, std::span<const CurveSegment> curves);
    float Duration() const override { return _times.empty() ? 0 : _times.back(); }
    // The channel values at `time`; false (and `out` untouched) before the
    // first key, where the property keeps its setup value.
    bool Sample(float time, float* out) const;
    // The same, starting from what the cursor remembers and updating it:
    // the values (in the cursor), or null before the first key.
    const float* Sample(float time, TimelineCursor& cursor) const;

protected:
    // One channel's curve from a key to the next, as sampling needs it.
    struct Segment {
        CurveKind kind = CurveKind::Linear;
        int bezier = -1;  // a Bézier's sampler in _beziers, once the next key is known
    };
    static constexpr float HOLDS = -1;  // a rate that marks a key whose values hold until the next

    // Readies the segments leaving `key`, whose next key has just been added.
    void PrepareSegments(size_t key);
    template <size_t CHANNELS>
    const float* SampleChannels(float time, TimelineCursor& cursor) const;

    int _channels;
    std::vector<float> _times;
    // Per key: 1 / the time to the next key, or HOLDS when no channel changes
    // until then (always for the last key).
    std::vector<float> _rates;
    std::vector<float> _values;          // key-major, _channels per key
    std::vector<Segment> _segments;      // the same layout
    std::vector<CurveSegment> _leaving;  // the curves given with the last key, until the next arrives
    std::vector<BezierSampler> _beziers;
};

enum class BoneProperty { Rotate, Translate, TranslateX, TranslateY, Scale, ScaleX, ScaleY, Shear, ShearX, ShearY };

class BoneTimeline final : public CurveTimeline {
public:
    BoneTimeline(BoneProperty property, int boneIndex);
    using Timeline::Apply;
    void Apply(Skeleton& skeleton, float time, float alpha, TimelineCursor& cursor) const override;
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
    using Timeline::Apply;
    void Apply(Skeleton& skeleton, float time, float alpha, TimelineCursor& cursor) const override;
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
    using Timeline::Apply;
    void Apply(Skeleton& skeleton, float time, float alpha, TimelineCursor& cursor) const override;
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
    using Timeline::Apply;
    void Apply(Skeleton& skeleton, float time, float alpha, TimelineCursor& cursor) const override;
    float Duration() const override { return _times.empty() ? 0 : _times.back(); }

private:
    std::vector<float> _times;
    std::vector<std::vector<int>> _orders;
};

// Index of the last key at or before `time`, or -1 before the first.
int FindKey(std::span<const float> times, float time);
// The same, trying the remembered key and the one after it first (time
// mostly moves forward a little between frames).
int FindKeyFrom(std::span<const float> times, float time, int remembered);
inline int FindKey(std::span<const float> times, float time, int remembered) {
    // Most frames stay inside the remembered segment.
    if (remembered >= 0 && static_cast<size_t>(remembered) + 1 < times.size() &&
        times[static_cast<size_t>(remembered)] <= time && time < times[static_cast<size_t>(remembered) + 1])
        return remembered;
    return FindKeyFrom(times, time, remembered);
}

}  // namespace engine::skeleton
