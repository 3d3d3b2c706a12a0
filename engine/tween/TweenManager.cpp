#include "engine/tween/TweenManager.h"

#include <exception>

#include "engine/base/Log.h"
#include "engine/scene/Object.h"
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

int TweenManager::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    const ObjectControl* control = target->Control().get();
    int killed = 0;
    // Only the tweens that exist now: an OnComplete run here may start new
    // tweens of the same target, and those must live.
    const size_t count = _tweens.size();
    for (size_t i = 0; i < count; ++i) {
        TweenState* state = _tweens[i].get();
        if (!state->IsActive() || !state->TargetIs(control)) continue;
        state->Kill(complete);
        ++killed;
    }
    return killed;
}

bool TweenManager::IsTweening(const Object* target) const {
    if (!target) return false;
    const ObjectControl* control = target->Control().get();
    for (const auto& state : _tweens)
        if (state->IsActive() && state->TargetIs(control) && state->IsTargetAlive()) return true;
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
        if (!state->IsActive()) continue;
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
        if (_tweens[i]->IsActive()) {
            if (kept != i) _tweens[kept] = std::move(_tweens[i]);
            ++kept;
        } else {
            _dropped.push_back(std::move(_tweens[i]));
        }
    }
    _tweens.resize(kept);
    // Only now, with the list whole again: a dying capture may make or kill tweens.
    for (auto& state : _dropped) state->ReleaseFunctions();
    _dropped.clear();
}

void TweenManager::OnFramePhase(FramePhase phase) {
    if (phase != FramePhase::Tweens) return;
    const Time& time = Engine::Current().GetTime();
    Update(time.DeltaTime(), time.UnscaledDeltaTime(), time.FrameCount());
}

}  // namespace engine
