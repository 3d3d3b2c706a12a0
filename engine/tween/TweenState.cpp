#include "engine/tween/TweenState.h"

#include <algorithm>

namespace engine {

namespace {
// Frame times summed in float land a hair short of round durations (five
// frames of 0.1 s make 0.4999999 s); anything this close counts as reached,
// so a 0.5 s tween ends on its fifth 0.1 s frame, not its sixth.
constexpr float TIME_EPSILON = 1e-5f;
}  // namespace

TweenState::TweenState(std::shared_ptr<ObjectControl> target, float duration, uint64_t createdFrame)
    : _target(std::move(target)), _duration(std::max(0.0f, duration)), _createdFrame(createdFrame) {}

void TweenState::SetDelay(float seconds) {
    // The delay is spent once the tween has started; changing it then would mean nothing.
    if (!_started) _delay = _initialDelay = std::max(0.0f, seconds);
}

float TweenState::TotalDuration() const {
    return _initialDelay + _duration * static_cast<float>(_loops > 0 ? _loops : 1);
}

void TweenState::Rewind() {
    if (_captured) Apply(Eased(0));
    _delay = _initialDelay;
    _elapsed = 0;
    _loopsDone = 0;
    _started = false;
    _complete = false;
    _active = true;
}

void TweenState::SetEase(Ease ease, float overshoot) {
    _ease = ease;
    _overshoot = overshoot;
    _customEase = nullptr;
}

void TweenState::SetEase(EaseFunction ease) {
    _customEase = std::move(ease);
}

float TweenState::Eased(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    return _customEase ? _customEase(t) : Evaluate(_ease, t, _overshoot);
}

void TweenState::Start() {
    _started = true;
    if (_captured) return;
    _captured = true;
    CaptureStart();
}

void TweenState::Advance(float deltaTime) {
    if (!_active) return;
    if (!IsTargetAlive()) {
        _active = false;
        return;
    }
    if (!_started) {
        if (_delay - deltaTime > TIME_EPSILON) {
            _delay -= deltaTime;
            return;
        }
        // What is left of this frame after the delay already counts as tween time.
        deltaTime = std::max(0.0f, deltaTime - _delay);
        _delay = 0;
        Start();
        if (!_active) return;
    }

    _elapsed += deltaTime;
    bool loopEnded = _elapsed >= _duration - TIME_EPSILON;
    Apply(Eased(loopEnded || _duration <= 0 ? 1.0f : _elapsed / _duration));
    // The setter or OnUpdate may kill this tween, complete it, or destroy its target.
    if (!_active) return;
    if (_onUpdate) {
        _onUpdate();
        if (!_active) return;
    }
    if (!loopEnded) return;

    ++_loopsDone;
    if (_loops > 0 && _loopsDone >= _loops) {
        _active = false;
        Finish();
        return;
    }
    _elapsed = _duration > 0 ? std::max(0.0f, _elapsed - _duration) : 0;
    if (_elapsed >= _duration) _elapsed = 0;  // a frame longer than a whole loop
}

void TweenState::Kill(bool complete) {
    if (!_active) return;
    // Inactive first: a setter or callback that kills this tween again must find it done.
    _active = false;
    if (!complete || !IsTargetAlive()) return;
    if (!_started) Start();
    Apply(Eased(1));
    Finish();
}

void TweenState::Finish() {
    if (!IsTargetAlive()) return;
    _complete = true;
    // A copy: the callback may set a new OnComplete on this very tween, and a
    // sequence that plays again calls it again.
    auto callback = _onComplete;
    if (callback) callback();
}

void TweenState::ReleaseFunctions() {
    _customEase = nullptr;
    _onComplete = nullptr;
    _onUpdate = nullptr;
}

}  // namespace engine
