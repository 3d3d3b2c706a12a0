#pragma once
// A piece of behaviour or data attached to a GameObject. The engine calls the
// lifecycle hooks in this order (see docs/architecture.md):
//   Awake (once, when the object is first active) -> OnEnable
//   -> Start (once, before the first Update) -> Update / LateUpdate each frame
//   -> OnDisable (deactivation, disabling, destruction) -> OnDestroy.
// OnApplicationPause / OnApplicationFocus reach every active, enabled component.
#include <string>

#include "engine/runtime/Routine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
public:
    ~Component() override;

    GameObject* GetGameObject() const { return _gameObject; }
    Transform* GetTransform() const;
    const std::string& Name() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const { return _activeAndEnabled; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;

    // Stepped routines owned by this component. The first step runs inside
    // the call; later steps once a frame, after Update. They stop when this
    // component is destroyed or its object is deactivated.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}

    // Components that never need per-frame calls (transforms, plain data)
    // say so, and stay off the update list.
    virtual bool WantsFrameUpdates() const { return true; }

private:
    friend class GameObject;
    friend class World;
    friend class Engine;
    friend class RoutineScheduler;
    friend class TemplateInstantiator;

    void RunAwake();
    void RefreshActiveAndEnabled();
    void RunStart();

    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _activeAndEnabled = false;
    bool _awakeCalled = false;
    bool _startCalled = false;
    bool _startQueued = false;
    int _updateIndex = -1;  // position in the engine's update list, -1 when off it
    int _routineCount = 0;
};

}  // namespace engine

#include "engine/scene/GameObject.h"

namespace engine {

template <class T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}

template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return _gameObject->GetComponentInChildren<T>(includeInactive);
}

}  // namespace engine
