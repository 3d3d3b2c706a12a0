#pragma once
// Position, rotation about z and scale of an object, relative to its parent,
// and the parent/children links of the scene tree (children keep their order).
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Matrix.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

namespace engine {

class Transform : public Component {
public:
    Transform() = default;

    // Rectangles (engine::ui::RectTransform) answer true, so that hot paths
    // over a canvas tree can tell them apart without a dynamic_cast.
    virtual bool IsRectTransform() const { return false; }

    Vector3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(Vector3 p);
    float LocalRotation() const { return _localRotation; }  // degrees about z
    void SetLocalRotation(float degrees);
    Vector3 LocalScale() const { return _localScale; }
    void SetLocalScale(Vector3 s);

    Vector3 Position() const;  // world
    void SetPosition(Vector3 world);
    float Rotation() const;  // world, degrees about z
    void SetRotation(float worldDegrees);
    Vector3 LossyScale() const;

    const Matrix4x4& LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }
    Vector3 TransformPoint(Vector3 local) const { return LocalToWorldMatrix().MultiplyPoint(local); }
    Vector3 InverseTransformPoint(Vector3 world) const { return WorldToLocalMatrix().MultiplyPoint(world); }

    Transform* Parent() const { return _parent; }
    // Moves this object under `parent` (null: to the root of its scene). With
    // worldPositionStays the object keeps its world position, rotation and scale.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& Children() const { return _children; }
    int ChildCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    Transform* Root();
    bool IsChildOf(const Transform* ancestor) const;

    // Direct child by name, or a path "A/B/C" of names below this transform.
    Transform* Find(std::string_view path) const;
    // "Root/Child/Grandchild" from the scene root down to this object.
    std::string Path() const;

    // Creates the object that owns this kind of transform (used by GameObject::CreateWith).
    static GameObject* CreateObject(std::string name, std::unique_ptr<Transform> transform, Transform* parent,
                                    bool dormant = false);

protected:
    bool WantsFrameUpdates() const override { return false; }
    // Called when the local values or the parent chain changed.
    virtual void OnTransformChanged() {}
    void MarkDirty();

private:
    friend class GameObject;
    friend class World;

    void DetachFromParent();

    Vector3 _localPosition;
    float _localRotation = 0;
    Vector3 _localScale = Vector3::One();
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    mutable Matrix4x4 _world = Matrix4x4::Identity();
    mutable bool _worldDirty = true;
};

}  // namespace engine

// GameObject's templates that walk transforms live here, where Transform is complete.
namespace engine {

template <class TransformType>
GameObject* GameObject::CreateWith(std::string name, Transform* parent) {
    static_assert(std::is_base_of_v<Transform, TransformType>);
    return Transform::CreateObject(std::move(name), std::make_unique<TransformType>(), parent);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* child : _transform->Children())
        if (auto* t = child->GetGameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !_activeInHierarchy) return out;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (Transform* child : _transform->Children())
        for (T* t : child->GetGameObject()->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (Transform* t = _transform; t; t = t->Parent())
        if (auto* found = t->GetGameObject()->GetComponent<T>()) return found;
    return nullptr;
}

}  // namespace engine
