/*
 * Owns an object's components and carries activation down the tree. SetActive changes the object's
 * own flag, RefreshActiveInHierarchy combines it with the parent's state, and SetActiveInHierarchy
 * updates the components first and the children after. Hooks run in the middle of these walks and
 * may destroy what is being walked, so the code holds Ref handles and tests them again between
 * calls.
 */
#include "engine/scene/GameObject.h"

#include <algorithm>

#include "engine/runtime/Engine.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneVersion.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine {

GameObject::GameObject(std::string name, std::unique_ptr<Transform> transform) : _name(std::move(name)) {
    // Taken before the move empties the pointer. The transform must stay at index 0, since the
    // destructor keeps that entry until last.
    _transform = transform.get();
    _transform->_gameObject = this;
    _components.push_back(std::move(transform));
}

GameObject::~GameObject() {
    // Destroy the other components before the transform they may look at.
    while (_components.size() > 1) _components.pop_back();
    _components.clear();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return Transform::CreateObject(std::move(name), std::make_unique<Transform>(), parent);
}

Scene* GameObject::GetScene() const {
    // Only a root carries the scene; SetParent clears the field when an object gains a parent.
    const GameObject* root = this;
    while (root->_transform->Parent()) root = root->_transform->Parent()->GetGameObject();
    return root->_scene;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
    Transform* parent = _transform->Parent();
    bool parentActive = parent ? parent->GetGameObject()->_activeInHierarchy : true;
    // An active child of an inactive parent gets false here but keeps _activeSelf, so it returns
    // together with the parent.
    SetActiveInHierarchy(_activeSelf && parentActive && !_dormant);
}

void GameObject::SetActiveInHierarchy(bool active) {
    if (_activeInHierarchy == active) return;
    _activeInHierarchy = active;
    SceneVersion::Advance();
    Ref<GameObject> self(this);
    // Hooks may add, remove or destroy components: walk a snapshot of handles.
    std::vector<Ref<Component>> snapshot;
    snapshot.reserve(_components.size());
    for (auto& c : _components) snapshot.emplace_back(c.get());
    for (auto& ref : snapshot) {
        Component* c = ref.Get();
        if (!c || !self) continue;
        // The flag is read again because an earlier hook may have deactivated the object; the
        // remaining components then wait for the next activation to get Awake.
        if (active && _activeInHierarchy) c->RunAwake();
        if (ref) c->RefreshActiveAndEnabled();
        // Deactivating the object stops its routines; SetEnabled(false) on one component does not.
        if (!active && ref && c->_routineCount > 0) Engine::Current().Routines().StopAllOwnedBy(c);
    }
    if (!self) return;
    std::vector<Ref<Transform>> children(_transform->Children().begin(), _transform->Children().end());
    // A child whose own flag is off sees no change, and the walk ends there.
    for (auto& child : children)
        if (child && self) child->GetGameObject()->RefreshActiveInHierarchy();
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->_gameObject = this;
    _components.push_back(std::move(component));
    SceneVersion::Advance();
    if (_activeInHierarchy) {
        Ref<Component> ref(c);
        c->RunAwake();
        if (ref) c->RefreshActiveAndEnabled();
        // Awake or OnEnable may have destroyed the component, so the caller gets null instead of a
        // dangling pointer.
        if (!ref) return nullptr;
    }
    return c;
}

void GameObject::RemoveComponent(Component* component) {
    auto it = std::find_if(_components.begin(), _components.end(),
                           [&](const std::unique_ptr<Component>& c) { return c.get() == component; });
    if (it == _components.end()) return;
    SceneVersion::Advance();
    _components.erase(it);
}

GameObject* GameObject::Find(std::string_view nameOrPath, bool includeInactive) {
    return Engine::Current().GetWorld().Find(nameOrPath, includeInactive);
}

void Destroy(Object* object, float delay) {
    if (!object || !Engine::HasCurrent()) return;
    Engine& engine = Engine::Current();
    // A negative delay counts as 0: at game time 12.5, a delay of -1 queues for 12.5 and a delay
    // of 2 for 14.5.
    engine.GetWorld().QueueDestroy(object, engine.GetTime().GameTime() + std::max(0.0f, delay));
}

void DestroyImmediate(Object* object) {
    if (!object || !Engine::HasCurrent()) return;
    Engine::Current().GetWorld().DestroyNow(object);
}

void DontDestroyOnLoad(GameObject* object) {
    if (!object || !Engine::HasCurrent()) return;
    Engine::Current().GetWorld().MoveToPersistent(object);
}

}  // namespace engine
