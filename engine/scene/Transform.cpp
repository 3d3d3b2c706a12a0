/*
 * Keeps the tree of transforms and a lazily computed world matrix for each. Setters change local
 * values and mark the subtree dirty, and LocalToWorldMatrix rebuilds on demand through the
 * parents. World-space setters convert to local values first. Changes of parent or sibling order
 * also advance SceneVersion, and a new parent leads to a refresh of the object's active state. A
 * parent link and the matching child list entry must change together.
 */
#include "engine/scene/Transform.h"

#include <algorithm>

#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneVersion.h"
#include "engine/scene/World.h"

namespace engine {

GameObject* Transform::CreateObject(std::string name, std::unique_ptr<Transform> transform, Transform* parent,
                                    bool dormant) {
    auto object = std::unique_ptr<GameObject>(new GameObject(std::move(name), std::move(transform)));
    // Set before the refresh below, which then leaves a dormant object inactive and runs no hooks.
    object->_dormant = dormant;
    GameObject* created = Engine::Current().GetWorld().Adopt(std::move(object), parent);
    created->RefreshActiveInHierarchy();
    return created;
}

void Transform::SetLocalPosition(Vector3 p) {
    _localPosition = p;
    MarkDirty();
}

void Transform::SetLocalRotation(float degrees) {
    _localRotation = degrees;
    MarkDirty();
}

void Transform::SetLocalScale(Vector3 s) {
    _localScale = s;
    MarkDirty();
}

const Matrix4x4& Transform::LocalToWorldMatrix() const {
    if (_worldDirty) {
        Matrix4x4 local = Matrix4x4::TRS(_localPosition, _localRotation, _localScale);
        // The parent is brought up to date first, so cleaning a transform never leaves a dirty
        // ancestor above it. The early stop in MarkDirty rests on this.
        _world = _parent ? _parent->LocalToWorldMatrix() * local : local;
        _worldDirty = false;
    }
    return _world;
}

Vector3 Transform::Position() const {
    return LocalToWorldMatrix().MultiplyPoint(Vector3::Zero());
}

void Transform::SetPosition(Vector3 world) {
    SetLocalPosition(_parent ? _parent->InverseTransformPoint(world) : world);
}

float Transform::Rotation() const {
    // Adds plain angles without wrapping: 270 under a parent at 180 reads 450.
    float r = _localRotation;
    for (Transform* p = _parent; p; p = p->_parent) r += p->_localRotation;
    return r;
}

void Transform::SetRotation(float worldDegrees) {
    SetLocalRotation(_parent ? worldDegrees - _parent->Rotation() : worldDegrees);
}

Vector3 Transform::LossyScale() const {
    // Multiplies axis by axis and ignores rotation, so it is approximate under a rotated parent
    // with unequal scales.
    Vector3 s = _localScale;
    for (Transform* p = _parent; p; p = p->_parent) s = Vector3::Scale(s, p->_localScale);
    return s;
}

void Transform::MarkDirty() {
    // A dirty transform always has dirty descendants, so the walk can stop early.
    if (!_worldDirty) {
        _worldDirty = true;
        for (Transform* child : _children) child->MarkDirty();
    }
    // Runs even when the transform was already dirty, but descendants are told only on the change
    // from clean to dirty.
    OnTransformChanged();
}

// On return the object is in neither a child list nor a root list, so the caller must place it.
void Transform::DetachFromParent() {
    SceneVersion::Advance();
    World& world = Engine::Current().GetWorld();
    if (_parent) {
        auto& siblings = _parent->_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        _parent = nullptr;
    } else {
        world.RemoveRoot(GetGameObject());
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    // Checked before anything is touched: a cycle would make every walk up the parents endless.
    if (parent && (parent == this || parent->IsChildOf(this))) {
        Log::Error("Cannot parent '{0}' under its own descendant '{1}'", Path(), parent->Path());
        return;
    }
    // These values and the scene are worked out through the old parent chain, so they must be read
    // before detaching.
    Vector3 worldPosition = Position();
    float worldRotation = Rotation();
    Vector3 worldScale = LossyScale();
    Scene* scene = GetGameObject()->GetScene();

    DetachFromParent();
    World& world = Engine::Current().GetWorld();
    if (parent) {
        _parent = parent;
        parent->_children.push_back(this);
        GetGameObject()->_scene = nullptr;
    } else {
        world.AddRoot(GetGameObject(), scene ? scene : &world.ActiveScene());
    }
    _worldDirty = false;  // force the walk below to reach every descendant
    MarkDirty();

    if (worldPositionStays) {
        // A parent scale of 0 cannot be undone, so the world value is kept: 6 under 2 gives 3, 6
        // under 0 stays 6.
        auto safeDivide = [](float a, float b) { return b != 0 ? a / b : a; };
        Vector3 parentScale = parent ? parent->LossyScale() : Vector3::One();
        _localScale = {safeDivide(worldScale.x, parentScale.x), safeDivide(worldScale.y, parentScale.y),
                       safeDivide(worldScale.z, parentScale.z)};
        _localRotation = parent ? worldRotation - parent->Rotation() : worldRotation;
        _localPosition = parent ? parent->InverseTransformPoint(worldPosition) : worldPosition;
        // Cleared again so that the second walk also reaches the descendants, now that the local
        // values have changed.
        _worldDirty = false;
        MarkDirty();
    }
    // Comes last because it may run hooks, which then see the finished tree and local values.
    if (!GetGameObject()->_dormant) GetGameObject()->RefreshActiveInHierarchy();
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return _children[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    // Roots report 0 wherever they stand in their scene, and SetSiblingIndex leaves them in place.
    if (!_parent) return 0;
    auto& siblings = _parent->_children;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!_parent) return;
    auto& siblings = _parent->_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    // Clamped after the removal: with four children the range is 0 to 3, so the 4 passed by
    // SetAsLastSibling becomes 3.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
    SceneVersion::Advance();
    _parent->OnTransformChanged();
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(_parent ? _parent->ChildCount() : 0);
}

void Transform::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return t;
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == ancestor) return true;
    return false;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty() && current) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts are skipped, so "/A//B" finds the same as "A/B", and an empty path gives
        // this transform.
        if (name.empty()) continue;
        const Transform* next = nullptr;
        // The first match is final: if two children are named A and only the second has a B, "A/B"
        // finds nothing.
        for (Transform* child : current->_children)
            if (child->GetGameObject()->Name() == name) {
                next = child;
                break;
            }
        current = next;
    }
    return const_cast<Transform*>(current);
}

std::string Transform::Path() const {
    std::string path = GetGameObject()->Name();
    for (Transform* p = _parent; p; p = p->_parent) path = p->GetGameObject()->Name() + "/" + path;
    return path;
}

}  // namespace engine

#include "engine/resources/TypeRegistry.h"

// Binds the names to setters rather than fields, so values set this way mark the transform dirty.
// All three are local values.
FABULA_COMPONENT(engine::Transform, {
    field.Property("position", &engine::Transform::SetLocalPosition);
    field.Property("rotation", &engine::Transform::SetLocalRotation);
    field.Property("scale", &engine::Transform::SetLocalScale);
});
