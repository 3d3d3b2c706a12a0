#include "engine/tween/TweenManager.h"

#include <exception>

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenState.h"

namespace engine {

TweenManager::TweenManager() {
    // Room for the usual screenful of tweens, so early frames do not grow the lists.
    _tweens.reserve(64);
    _dropped.reserve(64);
}

TweenManager::~TweenManager() = default;

Tween TweenManager::Add(std::shared_ptr<TweenState> state) {
    _tweens.push_back(state);
    return Tween(std::move(state));
}

void TweenManager::CollectTargets(const Object* target) const {
    _targets.clear();
    if (!target) return;
    _targets.push_back(target->Control().get());
    // A game object is what a screen author means by "this view": its
    // transform and its components are animated, rarely the object itself.
    if (const auto* object = dynamic_cast<const GameObject*>(target)) {
        if (const Transform* transform = object->GetTransform()) _targets.push_back(transform->Control().get());
        for (const auto& component : object->Components())
            if (component.get() != object->GetTransform()) _targets.push_back(component->Control().get());
    }
}

int TweenManager::Kill(const Object* target, bool complete) {
    CollectTargets(target);
    if (_targets.empty()) return 0;
    // A copy: an OnComplete run here may kill tweens of other targets and so reuse _targets.
    const std::vector<const ObjectControl*> targets = _targets;
    int killed = 0;
    // Only the tweens that exist now: an OnComplete run here may start new
    // tweens of the same target, and those must live.
    const size_t count = _tweens.size();
    for (size_t i = 0; i < count; ++i) {
        TweenState* state = _tweens[i].get();
        if (!state->IsActive() || state->IsNested()) continue;
        for (const ObjectControl* control : targets) {
            if (state->TargetIs(control)) {
                state->Kill(complete);
                ++killed;
                break;
            }
            killed += state->KillNested(control, complete);
        }
    }
    return killed;
}

bool TweenManager::IsTweening(const Object* target) const {
    CollectTargets(target);
    for (const auto& state : _tweens) {
        if (!state->IsActive() || state->IsNested()) continue;
        for (const ObjectControl* control : _targets)
            if ((state->TargetIs(control) && state->IsTargetAlive()) || state->IsTweeningNested(control)) return true;
    }
    return false;
}

void TweenManager::KillAll() {
    const size_t count = _tweens.size();
    for (size_t i = 0; i < count; ++i) _tweens[i]->Kill(false);
}

size_t TweenManager::ActiveCount() const {
    size_t active = 0;
    for (const auto& state : _tweens)
        if (state->IsActive()) ++active;
    return active;
}

void TweenManager::Update(float deltaTime, float unscaledDeltaTime, uint64_t frame) {
    if (_updating) return;  // a callback cannot run the pass again from inside it
    _updating = true;
    // Indexes, not iterators: callbacks may append and so move the vector's
    // storage; the states themselves never move and are not freed before Compact.
    const size_t count = _tweens.size();
    for (size_t i = 0; i < count; ++i) {
        TweenState* state = _tweens[i].get();
        if (!state->IsActive() || state->IsNested()) continue;
        float dt = state->CreatedFrame() == frame ? 0.0f : state->IsUnscaled() ? unscaledDeltaTime : deltaTime;
        try {
            state->Advance(dt);
        } catch (const std::exception& e) {
            Log::Error("Exception in a tween's setter or callback, tween killed: {0}", e.what());
            state->Kill(false);
        }
    }
    _updating = false;
    Compact();
}

void TweenManager::Compact() {
    size_t kept = 0;
    for (size_t i = 0; i < _tweens.size(); ++i) {
        if (_tweens[i]->IsActive() && !_tweens[i]->IsNested()) {
            if (kept != i) _tweens[kept] = std::move(_tweens[i]);
            ++kept;
        } else {
            _dropped.push_back(std::move(_tweens[i]));
        }
    }
    _tweens.resize(kept);
    // Only now, with the list whole again: a dying capture may make or kill tweens.
    // Tweens taken into a sequence leave the list but keep their functions: the sequence runs them.
    for (auto& state : _dropped)
        if (!state->IsNested()) state->ReleaseFunctions();
    _dropped.clear();
}

void TweenManager::OnFramePhase(FramePhase phase) {
    if (phase != FramePhase::Tweens) return;
    const Time& time = Engine::Current().GetTime();
    Update(time.DeltaTime(), time.UnscaledDeltaTime(), time.FrameCount());
}

}  // namespace engine
