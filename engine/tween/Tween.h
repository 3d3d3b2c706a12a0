#pragma once
// A handle to one running tween, for steering it after it was made:
//   Tweens::Scale(panel, Vector3::One(), 0.5f).SetEase(Ease::OutBounce).OnComplete(done);
// Handles are cheap to copy and stay safe to use after the tween has ended
// (every call is then a no-op); an empty handle behaves the same way.
// Settings are meant to be made right after creation: the delay is read
// when the tween starts, the other settings on every step.
#include <functional>
#include <memory>

#include "engine/tween/Easing.h"

namespace engine {

class TweenState;

class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<TweenState> state) : _state(std::move(state)) {}

    // Seconds to wait before starting; the start value is read when it runs out.
    Tween& SetDelay(float seconds);
    Tween& SetEase(Ease ease, float overshoot = DEFAULT_OVERSHOOT);
    // Any function of normalised time, e.g. CurveEase(curve).
    Tween& SetEase(EaseFunction ease);
    // Runs on unscaled time: goes on while the game's time scale is 0.
    Tween& SetUnscaled(bool unscaled = true);
    // How many times to run from start to end (restarting each time); -1 forever.
    Tween& SetLoops(int loops);
    // Called once, when the tween reaches its end or is killed with `complete`.
    Tween& OnComplete(std::function<void()> callback);
    // Called after every step that wrote a value.
    Tween& OnUpdate(std::function<void()> callback);

    // Stops the tween; with `complete` it lands on its end value and calls OnComplete.
    void Kill(bool complete = false);

    // Still waiting or running.
    bool IsActive() const;
    // Reached its end (or was killed with `complete`) and called OnComplete.
    bool IsComplete() const;
    bool IsValid() const { return _state != nullptr; }

    const std::shared_ptr<TweenState>& State() const { return _state; }

private:
    std::shared_ptr<TweenState> _state;
};

}  // namespace engine
