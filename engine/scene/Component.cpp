/*
 * Drives a component's lifecycle from one derived flag, _activeAndEnabled. SetEnabled and the
 * owning object's activation both end in RefreshActiveAndEnabled, which acts only when the wanted
 * state differs from the stored one. Start is deferred: it is queued with the engine, and RunStart
 * checks whether it still applies.
 */
#include "engine/scene/Component.h"

#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneVersion.h"
#include "engine/scene/Transform.h"

namespace engine {

Component::~Component() {
    // No hooks run here, as the derived part is already gone.
    if (Engine::HasCurrent()) {
        Engine& engine = Engine::Current();
        if (_updateIndex >= 0) engine.UnregisterFromUpdates(this);
        if (_routineCount > 0) engine.Routines().StopAllOwnedBy(this);
    }
}

Transform* Component::GetTransform() const {
    return _gameObject->GetTransform();
}

const std::string& Component::Name() const {
    return _gameObject->Name();
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    RefreshActiveAndEnabled();
}

void Component::RunAwake() {
    if (_awakeCalled) return;
    // Set before the call, so a hook that re-enters activation cannot run Awake twice.
    _awakeCalled = true;
    Awake();
}

void Component::RefreshActiveAndEnabled() {
    bool should = _enabled && _gameObject->_activeInHierarchy && !IsDestroyQueued() && Control()->object;
    if (should == _activeAndEnabled) return;
    // Stored before the hooks, so SetEnabled called inside one compares against the new state.
    _activeAndEnabled = should;
    SceneVersion::Advance();
    Engine& engine = Engine::Current();
    if (should) {
        if (WantsFrameUpdates()) engine.RegisterForUpdates(this);
        // Switching off and on again before Start has run must not queue it twice.
        if (!_startCalled && !_startQueued) {
            _startQueued = true;
            engine.QueueStart(this);
        }
        // Last in its branch because the hook may destroy this component; no member is read
        // afterwards.
        OnEnable();
    } else {
        if (_updateIndex >= 0) engine.UnregisterFromUpdates(this);
        OnDisable();
    }
}

void Component::RunStart() {
    _startQueued = false;
    if (_startCalled) return;
    if (!_activeAndEnabled) return;  // queued again when next enabled
    _startCalled = true;
    Start();
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    if (!_gameObject->ActiveInHierarchy()) {
        Log::Warning("Routine could not be started because the object '{0}' is inactive", Name());
        return {};
    }
    return Engine::Current().Routines().Start(this, std::move(routine));
}

void Component::StopCoroutine(RoutineHandle handle) {
    Engine::Current().Routines().Stop(handle);
}

void Component::StopAllCoroutines() {
    if (_routineCount > 0) Engine::Current().Routines().StopAllOwnedBy(this);
}

}  // namespace engine
