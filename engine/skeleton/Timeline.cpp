#include "engine/skeleton/Timeline.h"

#include <algorithm>
#include <cmath>

#include "engine/skeleton/Skeleton.h"

namespace engine::skeleton {

namespace {

// Shortest way round: blending 170 towards -170 passes through 180, not 0.
float BlendAngle(float current, float target, float alpha) {
    float delta = std::remainder(target - current, 360.0f);
    return current + delta * alpha;
}

float Blend(float current, float target, float alpha) {
    return current + (target - current) * alpha;
}

}  // namespace

int FindKey(std::span<const float> times, float time) {
    auto it = std::upper_bound(times.begin(), times.end(), time);
    return static_cast<int>(it - times.begin()) - 1;
}

void CurveTimeline::AddKey(float time, std::span<const float> values, std::span<const CurveSegment> curves) {
    _times.push_back(time);
    for (int c = 0; c < _channels; ++c) {
        _values.push_back(c < static_cast<int>(values.size()) ? values[static_cast<size_t>(c)] : 0.0f);
        _curves.push_back(c < static_cast<int>(curves.size()) ? curves[static_cast<size_t>(c)] : CurveSegment{});
    }
}

bool CurveTimeline::Sample(float time, float* out) const {
    int key = FindKey(_times, time);
    if (key < 0) return false;
    size_t base = static_cast<size_t>(key) * static_cast<size_t>(_channels);
    if (key + 1 >= KeyCount()) {
        for (int c = 0; c < _channels; ++c) out[c] = _values[base + static_cast<size_t>(c)];
        return true;
    }
    float t0 = _times[static_cast<size_t>(key)], t1 = _times[static_cast<size_t>(key) + 1];
    size_t next = base + static_cast<size_t>(_channels);
    for (int c = 0; c < _channels; ++c) {
        size_t i = static_cast<size_t>(c);
        out[c] = EvaluateSegment(_curves[base + i], t0, _values[base + i], t1, _values[next + i], time);
    }
    return true;
}

BoneTimeline::BoneTimeline(BoneProperty property, int boneIndex)
    : CurveTimeline(property == BoneProperty::Translate || property == BoneProperty::Scale ||
                            property == BoneProperty::Shear
                        ? 2
                        : 1),
      _property(property),
      _boneIndex(boneIndex) {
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

void BoneTimeline::Apply(Skeleton& skeleton, float time, float alpha) const {
    Bone& bone = skeleton.GetBone(_boneIndex);
    const BonePose& setup = bone.Data().setup;
    BonePose& pose = bone.Local();
    float v[2];
    bool keyed = Sample(time, v);
    // Before the first key the setup value holds.
    auto offset = [&](int c) { return keyed ? v[c] : 0.0f; };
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
    if (property != SlotColorProperty::Alpha) _properties.push_back(MakePropertyId(PropertyKind::SlotRgb, slotIndex));
    if (property != SlotColorProperty::Rgb) _properties.push_back(MakePropertyId(PropertyKind::SlotAlpha, slotIndex));
}

void SlotColorTimeline::Apply(Skeleton& skeleton, float time, float alpha) const {
    Slot& slot = skeleton.GetSlot(_slotIndex);
    const Color& setup = slot.Data().color;
    float v[4];
    Color target = setup;
    if (Sample(time, v)) {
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

void AttachmentTimeline::Apply(Skeleton& skeleton, float time, float alpha) const {
    if (alpha < DISCRETE_SWITCH_ALPHA) return;
    Slot& slot = skeleton.GetSlot(_slotIndex);
    int key = FindKey(_times, time);
    if (key < 0) {
        slot.SetAttachment(skeleton.SetupAttachment(_slotIndex));
        return;
    }
    const std::string& name = _names[static_cast<size_t>(key)];
    const RegionAttachment* current = slot.Attachment();
    if (current && current->name == name) return;
    slot.SetAttachment(skeleton.GetAttachment(_slotIndex, name));
}

DrawOrderTimeline::DrawOrderTimeline() {
    _properties.push_back(MakePropertyId(PropertyKind::DrawOrder, 0));
}

void DrawOrderTimeline::AddKey(float time, std::vector<int> order) {
    _times.push_back(time);
    _orders.push_back(std::move(order));
}

void DrawOrderTimeline::Apply(Skeleton& skeleton, float time, float alpha) const {
    if (alpha < DISCRETE_SWITCH_ALPHA) return;
    int key = FindKey(_times, time);
    const std::vector<int>* order = key < 0 ? nullptr : &_orders[static_cast<size_t>(key)];
    if (order && !order->empty()) {
        skeleton.SetDrawOrder(*order);
        return;
    }
    skeleton.ResetDrawOrder();
}

void BlendPropertyToSetup(Skeleton& skeleton, PropertyId property, float alpha) {
    int index = IndexOf(property);
    PropertyKind kind = KindOf(property);
    if (kind <= PropertyKind::BoneShearY) {
        Bone& bone = skeleton.GetBone(index);
        BonePose& pose = bone.Local();
        const BonePose& setup = bone.Data().setup;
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
            slot.SetColor({Blend(c.r, s.r, alpha), Blend(c.g, s.g, alpha), Blend(c.b, s.b, alpha), c.a});
            break;
        }
        case PropertyKind::SlotAlpha: {
            Slot& slot = skeleton.GetSlot(index);
            slot.SetColor(slot.GetColor().WithAlpha(Blend(slot.GetColor().a, slot.Data().color.a, alpha)));
            break;
        }
        case PropertyKind::SlotAttachment:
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
