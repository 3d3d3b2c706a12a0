#pragma once
// One slot of a posed skeleton: the attachment it currently shows and its
// colour. Its place in the draw order is kept by the Skeleton.
#include <string>

#include "engine/math/Color.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine::skeleton {

class Bone;

class Slot {
public:
    Slot(const SlotData& data, Bone& bone) : _data(&data), _bone(&bone), _color(data.color) {}

    const SlotData& Data() const { return *_data; }
    const std::string& Name() const { return _data->name; }
    int Index() const { return _data->index; }
    Bone& GetBone() const { return *_bone; }
    BlendMode Blend() const { return _data->blend; }

    const Color& GetColor() const { return _color; }
    void SetColor(const Color& color) { _color = color; }

    // Null when the slot shows nothing.
    const RegionAttachment* Attachment() const { return _attachment; }
    void SetAttachment(const RegionAttachment* attachment) { _attachment = attachment; }

private:
    friend class Skeleton;

    const SlotData* _data;
    Bone* _bone;
    Color _color;
    const RegionAttachment* _attachment = nullptr;
    const RegionAttachment* _setupAttachment = nullptr;  // resolved from the active skin
};

}  // namespace engine::skeleton
