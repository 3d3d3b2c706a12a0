/*
 * Forwards each call on the handle to the shared tween state, does nothing when the handle is
 * empty, and returns the handle from the setters so that calls can be chained.
 */
#include "engine/tween/Tween.h"

#include "engine/tween/TweenState.h"

namespace engine {

Tween& Tween::SetDelay(float seconds) {
    if (_state) _state->SetDelay(seconds);
    return *this;
}

Tween& Tween::SetEase(Ease ease, float overshoot) {
    if (_state) _state->SetEase(ease, overshoot);
    return *this;
}

Tween& Tween::SetEase(EaseFunction ease) {
    if (_state) _state->SetEase(std::move(ease));
    return *this;
}

Tween& Tween::SetUnscaled(bool unscaled) {
    if (_state) _state->SetUnscaled(unscaled);
    return *this;
}

Tween& Tween::SetLoops(int loops) {
    if (_state) _state->SetLoops(loops);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    // Refused once the tween has ended: the manager may already have released its functions, and a
    // callback stored now would keep its captures alive for as long as a handle exists.
    if (_state && _state->IsActive()) _state->SetOnComplete(std::move(callback));
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    if (_state && _state->IsActive()) _state->SetOnUpdate(std::move(callback));
    return *this;
}

void Tween::Kill(bool complete) {
    if (_state) _state->Kill(complete);
}

bool Tween::IsActive() const {
    return _state && _state->IsActive();
}

bool Tween::IsComplete() const {
    return _state && _state->IsComplete();
}

}  // namespace engine
