#pragma once
// One bone of a posed skeleton: its local transform (what animations change)
// and its world transform in skeleton space (y up), worked out parent-first
// by Skeleton::UpdateWorldTransform.
#include <string>

#include "engine/math/Vector.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine::skeleton {

class Bone {
public:
    Bone(const BoneData& data, Bone* parent) : _data(&data), _parent(parent), _local(data.setup), _setup(data.setup) {}

    const BoneData& Data() const { return *_data; }
    const std::string& Name() const { return _data->name; }
    int Index() const { return _data->index; }
    Bone* Parent() const { return _parent; }

    BonePose& Local() { return _local; }
    const BonePose& Local() const { return _local; }
    // The data's setup pose, kept beside the local one: posing reads both for
    // every keyed property every frame.
    const BonePose& Setup() const { return _setup; }
    void SetToSetupPose() { _local = _setup; }

    // From the parent's world transform (or, for a root bone, the skeleton's
    // position and scale) and this bone's local pose.
    void UpdateWorldTransform(float rootX, float rootY, float rootScaleX, float rootScaleY);

    // World matrix columns: (A, C) is the bone's x axis, (B, D) its y axis.
    float A() const { return _a; }
    float B() const { return _b; }
    float C() const { return _c; }
    float D() const { return _d; }
    float WorldX() const { return _worldX; }
    float WorldY() const { return _worldY; }
    Vector2 WorldPosition() const { return {_worldX, _worldY}; }
    // Direction of the bone's x axis in skeleton space, degrees.
    float WorldRotation() const;
    float WorldScaleX() const;
    float WorldScaleY() const;

    Vector2 LocalToWorld(Vector2 local) const {
        return {_a * local.x + _b * local.y + _worldX, _c * local.x + _d * local.y + _worldY};
    }
    Vector2 WorldToLocal(Vector2 world) const;

private:
    const BoneData* _data;
    Bone* _parent;
    BonePose _local;
    BonePose _setup;
    float _a = 1, _b = 0, _c = 0, _d = 1;
    float _worldX = 0, _worldY = 0;
};

}  // namespace engine::skeleton
