/*
 * Turns keyed animation values into changes to a skeleton's bones, slot colours, attachments and
 * draw order. Keys go in first, in ascending time, because every lookup is a search over sorted
 * times and each curve is finished only when the following key arrives. An Apply call then finds
 * the key for a time, samples or picks its value, and blends the skeleton's present state towards
 * it by alpha, so the result depends on what was applied before. The caller's cursor carries the
 * last key from one call to the next. BlendPropertyToSetup makes the same kind of blend, with the
 * setup pose as its target and no keys.
 */
#include "engine/skeleton/Timeline.h"

#include <algorithm>
#include <cmath>

#include "engine/skeleton/Skeleton.h"

namespace engine::skeleton {

namespace {

// Shortest way round: blending 170 towards -170 passes through 180, not 0.
float BlendAngle(float current, float target, float alpha) {
    float delta = target - current;
    // Within half a turn the remainder is the difference itself; most frames never wrap.
    if (delta > 180.0f || delta < -180.0f) delta = std::remainder(delta, 360.0f);
    // The result is not wrapped back into a range. From 170 towards -170 the delta is -340, which
    // becomes 20, so alpha 0.5 gives 180 and alpha 1 gives 190, the same direction as -170.
    return current + delta * alpha;
}

float Blend(float current, float target, float alpha) {
    return current + (target - current) * alpha;
}

// A channel count known at compile time lets the copy be a few moves instead
// of a call to memmove, which would cost more than the sampling.
void CopyChannels(float* to, const float* from, size_t channels) {
    // Enters at the highest channel and falls through down to channel 0. A count outside 2 to 4
    // copies one float.
    switch (channels) {
        case 4:
            to[3] = from[3];
            [[fallthrough]];
        case 3:
            to[2] = from[2];
            [[fallthrough]];
        case 2:
            to[1] = from[1];
            [[fallthrough]];
        default:
            to[0] = from[0];
    }
}

}  // namespace

// Returns the last key at or before the time, or -1 when there is none or the list is empty. With
// times 0, 0.5 and 1, time 0.5 finds 1 as the first later entry, at index 2, so the answer is key
// 1. Of several keys at the same time the last one wins.
int FindKey(std::span<const float> times, float time) {
    auto it = std::upper_bound(times.begin(), times.end(), time);
    return static_cast<int>(it - times.begin()) - 1;
}

// Gives the same answer as FindKey but tries the remembered key and the one after it first, since
// playback usually moves forward by small steps. Jumps and backward moves fall back to the binary
// search.
int FindKeyFrom(std::span<const float> times, float time, int remembered) {
    const int count = static_cast<int>(times.size());
    // Key k covers [times[k], times[k + 1]); -1 covers everything before the first key.
    auto covers = [&](int k) {
        // Rejects indices outside the list before times is read, as a remembered key may come from
        // anywhere.
        if (k < -1 || k >= count) return false;
        bool after = k < 0 || times[static_cast<size_t>(k)] <= time;
        bool before = k + 1 >= count || time < times[static_cast<size_t>(k) + 1];
        return after && before;
    };
    if (covers(remembered)) return remembered;
    if (remembered >= -1 && covers(remembered + 1)) return remembered + 1;
    return FindKey(times, time);
}

CurveTimeline::CurveTimeline(int channels) : _channels(std::clamp(channels, 1, TimelineCursor::MAX_CHANNELS)) {}

// Values are stored flat, one group of _channels per key, and missing ones become 0. The curves
// describe the way from this key to the next, so they cannot be prepared until that next key is
// added.
void CurveTimeline::AddKey(float time, std::span<const float> values, std::span<const CurveSegment> curves) {
    _times.push_back(time);
    _rates.push_back(HOLDS);  // the last key holds its values
    for (size_t c = 0; c < static_cast<size_t>(_channels); ++c) _values.push_back(c < values.size() ? values[c] : 0);
    // The previous key's segments end here.
    if (_times.size() >= 2) PrepareSegments(_times.size() - 2);
    // The old curves may go only now, because PrepareSegments has just read them. The new ones
    // wait here for the next key's time and values.
    _leaving.clear();
    for (size_t c = 0; c < static_cast<size_t>(_channels); ++c) {
        _leaving.push_back(c < curves.size() ? curves[c] : CurveSegment{});
        // The index stays -1 until PrepareSegments builds a Bezier for this channel. On the last
        // key it is never read, because that key holds.
        _segments.push_back({_leaving.back().kind, -1});
    }
}

// Finishes the segments between this key and the next, whose time and values must already be
// stored. With two channels, key 3 has its values at 6 and 7 and the next key's at 8 and 9.
void CurveTimeline::PrepareSegments(size_t key) {
    const size_t base = key * static_cast<size_t>(_channels), next = base + static_cast<size_t>(_channels);
    const float t0 = _times[key], t1 = _times[key + 1];
    bool holds = true;
    for (size_t c = 0; c < static_cast<size_t>(_channels); ++c) {
        const CurveSegment& curve = _leaving[c];
        const float v0 = _values[base + c], v1 = _values[next + c];
        if (curve.kind == CurveKind::Bezier) {
            _segments[base + c].bezier = static_cast<int>(_beziers.size());
            _beziers.emplace_back(t0, v0, t1, v1, curve);
        }
        // Equal end values alone do not make a Bezier flat: control points at another height would
        // make it bulge between the keys, so both must sit at the same value too.
        bool flat = curve.kind == CurveKind::Stepped ||
                    (v0 == v1 && (curve.kind == CurveKind::Linear || (curve.cy1 == v0 && curve.cy2 == v0)));
        holds = holds && flat;
    }
    // One moving channel is enough to give the key a rate. Keys at 0.5 and 0.75 give 4, while keys
    // without any time between them hold, which also avoids dividing by zero.
    _rates[key] = holds || t1 <= t0 ? HOLDS : 1 / (t1 - t0);
}

// Samples with a fresh cursor, so each call searches anew. Before the first key it returns false
// and leaves out untouched.
bool CurveTimeline::Sample(float time, float* out) const {
    TimelineCursor cursor;
    const float* values = Sample(time, cursor);
    if (values) CopyChannels(out, values, static_cast<size_t>(_channels));
    return values != nullptr;
}

// The returned pointer leads into the cursor's own values, so the next sample through that cursor
// overwrites them. It is null before the first key.
const float* CurveTimeline::Sample(float time, TimelineCursor& cursor) const {
    // The channel count as a constant, so each copy of the loop below is unrolled.
    switch (_channels) {
        case 1:
            return SampleChannels<1>(time, cursor);
        case 2:
            return SampleChannels<2>(time, cursor);
        case 3:
            return SampleChannels<3>(time, cursor);
        default:
            return SampleChannels<4>(time, cursor);
    }
}

template <size_t CHANNELS>
const float* CurveTimeline::SampleChannels(float time, TimelineCursor& cursor) const {
    // A cursor must stay with one timeline: the check below compares only the time, so a shared
    // cursor could return another timeline's values.
    float* out = cursor.values;
    if (cursor.key != TimelineCursor::UNKNOWN && time == cursor.time)
        return cursor.key < 0 ? nullptr : out;  // a frozen or finished entry: nothing can have changed
    const int key = FindKey(_times, time, cursor.key);
    cursor.key = key;
    cursor.time = time;
    if (key < 0) return nullptr;
    const size_t base = static_cast<size_t>(key) * CHANNELS;
    const float rate = _rates[static_cast<size_t>(key)];
    // This has to come before the interpolation, which reads the next key's values: for the last
    // key those would lie past the end of _values.
    if (rate == HOLDS) {
        for (size_t c = 0; c < CHANNELS; ++c) out[c] = _values[base + c];
        return out;
    }
    // A key that does not hold has a later one.
    const float along = (time - _times[static_cast<size_t>(key)]) * rate;
    // For linear channels, keys at 1 and 3 seconds have rate 0.5, so time 1.5 gives along 0.25,
    // and values 10 and 20 give 12.5.
    for (size_t c = 0; c < CHANNELS; ++c) {
        const Segment& segment = _segments[base + c];
        const float v0 = _values[base + c], v1 = _values[base + CHANNELS + c];
        switch (segment.kind) {
            case CurveKind::Stepped:
                out[c] = v0;  // the segment ends before the next key
                break;
            case CurveKind::Bezier:
                // Takes the time itself, not along, because the curve was built from the keys'
                // actual times.
                out[c] = _beziers[static_cast<size_t>(segment.bezier)].ValueAt(time);
                break;
            case CurveKind::Linear:
            default:
                out[c] = v0 + (v1 - v0) * along;
                break;
        }
    }
    return out;
}

BoneTimeline::BoneTimeline(BoneProperty property, int boneIndex)
    : CurveTimeline(property == BoneProperty::Translate || property == BoneProperty::Scale ||
                            property == BoneProperty::Shear
                        ? 2
                        : 1),
      _property(property),
      _boneIndex(boneIndex) {
    // A two-axis timeline lists one id per axis, so Translate and TranslateX on the same bone
    // share the BoneX id.
    auto add = [&](PropertyKind kind) { _properties.push_back(MakePropertyId(kind, boneIndex)); };
    switch (property) {
        case BoneProperty::Rotate:
            add(PropertyKind::BoneRotate);
            break;
        case BoneProperty::Translate:
            add(PropertyKind::BoneX), add(PropertyKind::BoneY);
            break;
        case BoneProperty::TranslateX:
            add(PropertyKind::BoneX);
            break;
        case BoneProperty::TranslateY:
            add(PropertyKind::BoneY);
            break;
        case BoneProperty::Scale:
            add(PropertyKind::BoneScaleX), add(PropertyKind::BoneScaleY);
            break;
        case BoneProperty::ScaleX:
            add(PropertyKind::BoneScaleX);
            break;
        case BoneProperty::ScaleY:
            add(PropertyKind::BoneScaleY);
            break;
        case BoneProperty::Shear:
            add(PropertyKind::BoneShearX), add(PropertyKind::BoneShearY);
            break;
        case BoneProperty::ShearX:
            add(PropertyKind::BoneShearX);
            break;
        case BoneProperty::ShearY:
            add(PropertyKind::BoneShearY);
            break;
    }
}

void BoneTimeline::Apply(Skeleton& skeleton, float time, float alpha, TimelineCursor& cursor) const {
    Bone& bone = skeleton.GetBone(_boneIndex);
    const BonePose& setup = bone.Setup();
    BonePose& pose = bone.Local();
    const float* v = Sample(time, cursor);
    bool keyed = v != nullptr;
    // Before the first key the setup value holds.
    auto offset = [&](int c) { return keyed ? v[c] : 0.0f; };
    // The neutral value for scale is 1, not 0, which would collapse the bone before the first key.
    // A key of 1.5 on a setup scale of 2 gives 3.
    auto factor = [&](int c) { return keyed ? v[c] : 1.0f; };
    switch (_property) {
        case BoneProperty::Rotate:
            pose.rotation = BlendAngle(pose.rotation, setup.rotation + offset(0), alpha);
            break;
        case BoneProperty::Translate:
            pose.x = Blend(pose.x, setup.x + offset(0), alpha);
            pose.y = Blend(pose.y, setup.y + offset(1), alpha);
            break;
        case BoneProperty::TranslateX:
            pose.x = Blend(pose.x, setup.x + offset(0), alpha);
            break;
        case BoneProperty::TranslateY:
            // A single-axis timeline has one channel, so its Y value is in channel 0 too.
            pose.y = Blend(pose.y, setup.y + offset(0), alpha);
            break;
        case BoneProperty::Scale:
            pose.scaleX = Blend(pose.scaleX, setup.scaleX * factor(0), alpha);
            pose.scaleY = Blend(pose.scaleY, setup.scaleY * factor(1), alpha);
            break;
        case BoneProperty::ScaleX:
            pose.scaleX = Blend(pose.scaleX, setup.scaleX * factor(0), alpha);
            break;
        case BoneProperty::ScaleY:
            pose.scaleY = Blend(pose.scaleY, setup.scaleY * factor(0), alpha);
            break;
        case BoneProperty::Shear:
            pose.shearX = Blend(pose.shearX, setup.shearX + offset(0), alpha);
            pose.shearY = Blend(pose.shearY, setup.shearY + offset(1), alpha);
            break;
        case BoneProperty::ShearX:
            pose.shearX = Blend(pose.shearX, setup.shearX + offset(0), alpha);
            break;
        case BoneProperty::ShearY:
            pose.shearY = Blend(pose.shearY, setup.shearY + offset(0), alpha);
            break;
    }
}

SlotColorTimeline::SlotColorTimeline(SlotColorProperty property, int slotIndex)
    : CurveTimeline(property == SlotColorProperty::Rgba  ? 4
                    : property == SlotColorProperty::Rgb ? 3
                                                         : 1),
      _property(property),
      _slotIndex(slotIndex) {
    // Colour and alpha are separate properties; an Rgba timeline registers both.
    if (property != SlotColorProperty::Alpha) _properties.push_back(MakePropertyId(PropertyKind::SlotRgb, slotIndex));
    if (property != SlotColorProperty::Rgb) _properties.push_back(MakePropertyId(PropertyKind::SlotAlpha, slotIndex));
}

// Unlike bone keys, colour keys are absolute and replace the setup colour, which is the target
// only before the first key.
void SlotColorTimeline::Apply(Skeleton& skeleton, float time, float alpha, TimelineCursor& cursor) const {
    Slot& slot = skeleton.GetSlot(_slotIndex);
    const Color& setup = slot.Data().color;
    Color target = setup;
    if (const float* v = Sample(time, cursor)) {
        switch (_property) {
            case SlotColorProperty::Rgba:
                target = {v[0], v[1], v[2], v[3]};
                break;
            case SlotColorProperty::Rgb:
                target = {v[0], v[1], v[2], setup.a};
                break;
            case SlotColorProperty::Alpha:
                target = setup.WithAlpha(v[0]);
                break;
        }
    }
    Color c = slot.GetColor();
    // Only the channels this timeline owns are written, so an Rgb and an Alpha timeline can drive
    // the same slot without undoing each other.
    if (_property != SlotColorProperty::Alpha) {
        c.r = Blend(c.r, target.r, alpha);
        c.g = Blend(c.g, target.g, alpha);
        c.b = Blend(c.b, target.b, alpha);
    }
    if (_property != SlotColorProperty::Rgb) c.a = Blend(c.a, target.a, alpha);
    slot.SetColor(c);
}

AttachmentTimeline::AttachmentTimeline(int slotIndex) : _slotIndex(slotIndex) {
    _properties.push_back(MakePropertyId(PropertyKind::SlotAttachment, slotIndex));
}

void AttachmentTimeline::AddKey(float time, std::string attachmentName) {
    _times.push_back(time);
    _names.push_back(std::move(attachmentName));
}

// An attachment cannot be half shown, so below the threshold the slot keeps what it has; from
// there on the key's attachment is set outright.
void AttachmentTimeline::Apply(Skeleton& skeleton, float time, float alpha, TimelineCursor& cursor) const {
    if (alpha < DISCRETE_SWITCH_ALPHA) return;
    Slot& slot = skeleton.GetSlot(_slotIndex);
    int key = cursor.key = FindKey(_times, time, cursor.key);
    if (key < 0) {
        slot.SetAttachment(skeleton.SetupAttachment(_slotIndex));
        return;
    }
    const std::string& name = _names[static_cast<size_t>(key)];
    const RegionAttachment* current = slot.Attachment();
    // Skips the lookup by name while the slot already shows this attachment, as it does on most
    // frames between keys.
    if (current && current->name == name) return;
    slot.SetAttachment(skeleton.GetAttachment(_slotIndex, name));
}

DrawOrderTimeline::DrawOrderTimeline() {
    // Draw order belongs to the whole skeleton, so the index is always 0.
    _properties.push_back(MakePropertyId(PropertyKind::DrawOrder, 0));
}

void DrawOrderTimeline::AddKey(float time, std::vector<int> order) {
    _times.push_back(time);
    _orders.push_back(std::move(order));
}

void DrawOrderTimeline::Apply(Skeleton& skeleton, float time, float alpha, TimelineCursor& cursor) const {
    if (alpha < DISCRETE_SWITCH_ALPHA) return;
    int key = cursor.key = FindKey(_times, time, cursor.key);
    const std::vector<int>* order = key < 0 ? nullptr : &_orders[static_cast<size_t>(key)];
    // A key with an empty order means the setup order, and so does a time before the first key;
    // both reach the reset below.
    if (order && !order->empty()) {
        skeleton.SetDrawOrder(*order);
        return;
    }
    skeleton.ResetDrawOrder();
}

// Moves one property towards its setup value without needing a timeline. A scaleX of 3 with setup
// 1 and alpha 0.25 becomes 2.5.
void BlendPropertyToSetup(Skeleton& skeleton, PropertyId property, float alpha) {
    int index = IndexOf(property);
    PropertyKind kind = KindOf(property);
    // Relies on the bone kinds coming first in PropertyKind, with BoneShearY last among them. A
    // bone kind placed after it would miss this branch, and its index would not be used as a bone.
    if (kind <= PropertyKind::BoneShearY) {
        Bone& bone = skeleton.GetBone(index);
        BonePose& pose = bone.Local();
        const BonePose& setup = bone.Setup();
        switch (kind) {
            case PropertyKind::BoneRotate:
                pose.rotation = BlendAngle(pose.rotation, setup.rotation, alpha);
                break;
            case PropertyKind::BoneX:
                pose.x = Blend(pose.x, setup.x, alpha);
                break;
            case PropertyKind::BoneY:
                pose.y = Blend(pose.y, setup.y, alpha);
                break;
            case PropertyKind::BoneScaleX:
                pose.scaleX = Blend(pose.scaleX, setup.scaleX, alpha);
                break;
            case PropertyKind::BoneScaleY:
                pose.scaleY = Blend(pose.scaleY, setup.scaleY, alpha);
                break;
            case PropertyKind::BoneShearX:
                pose.shearX = Blend(pose.shearX, setup.shearX, alpha);
                break;
            case PropertyKind::BoneShearY:
                pose.shearY = Blend(pose.shearY, setup.shearY, alpha);
                break;
            default:
                break;
        }
        return;
    }
    switch (kind) {
        case PropertyKind::SlotRgb: {
            Slot& slot = skeleton.GetSlot(index);
            Color c = slot.GetColor();
            const Color& s = slot.Data().color;
            // Keeps the slot's current alpha, which is a property of its own, just as the
            // SlotAlpha case keeps the colour.
            slot.SetColor({Blend(c.r, s.r, alpha), Blend(c.g, s.g, alpha), Blend(c.b, s.b, alpha), c.a});
            break;
        }
        case PropertyKind::SlotAlpha: {
            Slot& slot = skeleton.GetSlot(index);
            slot.SetColor(slot.GetColor().WithAlpha(Blend(slot.GetColor().a, slot.Data().color.a, alpha)));
            break;
        }
        case PropertyKind::SlotAttachment:
            // Uses the same threshold as the timelines, so attachments and draw order switch at
            // the same alpha in both directions.
            if (alpha >= DISCRETE_SWITCH_ALPHA) skeleton.GetSlot(index).SetAttachment(skeleton.SetupAttachment(index));
            break;
        case PropertyKind::DrawOrder:
            if (alpha >= DISCRETE_SWITCH_ALPHA) skeleton.ResetDrawOrder();
            break;
        default:
            break;
    }
}

}  // namespace engine::skeleton
