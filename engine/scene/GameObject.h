#pragma once
// A named node of the scene: one Transform (always the first component) and
// any number of other components, which it owns. Objects themselves are
// owned by the World; create them with GameObject::Create or by
// instantiating a template, destroy them with Destroy / DestroyImmediate.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/TypeName.h"
#include "engine/scene/Object.h"

namespace engine {

class Component;
class Transform;
class Scene;

class GameObject final : public Object {
public:
    // A new active object at the root of the active scene, or under `parent`.
    static GameObject* Create(std::string name, Transform* parent = nullptr);
    // The same with a transform of another kind (e.g. a canvas rectangle).
    template <class TransformType>
    static GameObject* CreateWith(std::string name, Transform* parent = nullptr);

    ~GameObject() override;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    Transform* GetTransform() const { return _transform; }

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    Scene* GetScene() const;

    // Adds a component; if the object is active its Awake and OnEnable run now.
    template <class T>
    T* AddComponent();
    Component* AddComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    // Finds by name among the active objects of the loaded scenes, depth-first
    // from the roots; "A/B/C" walks a path from a root named A.
    static GameObject* Find(std::string_view nameOrPath, bool includeInactive = false);

private:
    friend class World;
    friend class Transform;
    friend class Component;
    friend class TemplateInstantiator;

    GameObject(std::string name, std::unique_ptr<Transform> transform);
    void RefreshActiveInHierarchy();
    void SetActiveInHierarchy(bool active);
    void RemoveComponent(Component* component);

    std::string _name;
    std::vector<std::unique_ptr<Component>> _components;
    Transform* _transform = nullptr;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _dormant = false;    // being built from a template: no hooks yet
    Scene* _scene = nullptr;  // for root objects; children follow their root
    int _worldIndex = -1;
};

// Destroys the object (or component) at the end of the frame; `delay`
// seconds of game time later if given.
void Destroy(Object* object, float delay = 0);
// Destroys at once: hooks run and handles read null when this returns.
void DestroyImmediate(Object* object);
// The object survives scene loads (it moves to the persistent scene).
void DontDestroyOnLoad(GameObject* object);

template <class T>
T* GameObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    return static_cast<T*>(AddComponent(std::unique_ptr<Component>(new T())));
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : _components)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : _components)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

}  // namespace engine

#include "engine/scene/Transform.h"
