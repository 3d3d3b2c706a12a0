#pragma once
// The running state of one tween, shared by the TweenManager that advances it
// and the Tween handles that steer it. Timing, easing, callbacks and the
// target's liveness live here; what is read, blended and written lives in
// ValueTweenState<T>.
//
// The target is held through its ObjectControl, which outlives the object:
// once the object is destroyed the tween dies on its next step without
// calling its setter or its callbacks, because both usually capture the
// object itself.
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/math/Color.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector.h"
#include "engine/scene/Object.h"
#include "engine/tween/Easing.h"

namespace engine {

class TweenState {
public:
    // Unless told otherwise a tween eases out: it starts briskly and settles.
    static constexpr Ease DEFAULT_EASE = Ease::OutQuad;

    // `target` may be null: the tween then has nothing to outlive (a timer,
    // or a tween of a value the caller owns).
    TweenState(std::shared_ptr<ObjectControl> target, float duration, uint64_t createdFrame);
    virtual ~TweenState() = default;
    TweenState(const TweenState&) = delete;
    TweenState& operator=(const TweenState&) = delete;

    // Moves the tween on by `deltaTime` seconds of its own clock.
    void Advance(float deltaTime);
    // Stops the tween. With `complete` it first lands on its end value and
    // runs OnComplete, unless its target is gone (then it dies silently).
    virtual void Kill(bool complete);
    // Drops setter, getter and callbacks so that their captures die with the
    // tween even while a handle to it is still kept.
    virtual void ReleaseFunctions();

    // Back to before its start, for a sequence that plays again: the delay
    // counts anew, the start value read the first time is kept, and the value
    // is put back to it.
    virtual void Rewind();
    // Kills the tweens nested in this one whose target is `control` (a
    // sequence's entries); returns how many.
    virtual int KillNested(const ObjectControl* /*control*/, bool /*complete*/) { return 0; }
    virtual bool IsTweeningNested(const ObjectControl* /*control*/) const { return false; }

    // Owned by a sequence, which advances it; the manager leaves it alone.
    bool IsNested() const { return _nested; }
    void SetNested() { _nested = true; }
    // Time it takes from its start to its end: delay plus every loop (one
    // loop when it loops forever).
    float TotalDuration() const;

    bool IsActive() const { return _active; }
    bool IsComplete() const { return _complete; }
    bool HasStarted() const { return _started; }
    bool IsUnscaled() const { return _unscaled; }
    uint64_t CreatedFrame() const { return _createdFrame; }
    float Duration() const { return _duration; }
    float Elapsed() const { return _elapsed; }
    bool IsTargetAlive() const { return !_target || _target->object != nullptr; }
    bool TargetIs(const ObjectControl* control) const { return _target && _target.get() == control; }

    void SetDelay(float seconds);
    float Delay() const { return _initialDelay; }
    int Loops() const { return _loops; }
    void SetEase(Ease ease, float overshoot);
    void SetEase(EaseFunction ease);
    void SetUnscaled(bool unscaled) { _unscaled = unscaled; }
    void SetLoops(int loops) { _loops = loops == 0 ? 1 : loops; }
    void SetOnComplete(std::function<void()> callback) { _onComplete = std::move(callback); }
    void SetOnUpdate(std::function<void()> callback) { _onUpdate = std::move(callback); }

protected:
    void SetDuration(float duration) { _duration = duration > 0 ? duration : 0; }
    // Reads the start value; called once, when the delay first runs out.
    virtual void CaptureStart() {}
    // Writes the value at eased progress `progress` (0 at the start, 1 at the end).
    virtual void Apply(float /*progress*/) {}

private:
    float Eased(float t) const;
    void Start();
    void Finish();

    std::shared_ptr<ObjectControl> _target;
    float _duration;
    float _delay = 0;
    float _initialDelay = 0;
    float _elapsed = 0;
    Ease _ease = DEFAULT_EASE;
    float _overshoot = DEFAULT_OVERSHOOT;
    EaseFunction _customEase;
    std::function<void()> _onComplete;
    std::function<void()> _onUpdate;
    uint64_t _createdFrame;
    int _loops = 1;  // negative: forever
    int _loopsDone = 0;
    bool _unscaled = false;
    bool _started = false;
    bool _captured = false;
    bool _nested = false;
    bool _active = true;
    bool _complete = false;
};

// Blends of the values a tween can drive. Unclamped, because the Back and
// Elastic eases overshoot their ends on purpose.
inline float TweenLerp(float a, float b, float t) {
    return Mathf::LerpUnclamped(a, b, t);
}
inline Vector2 TweenLerp(Vector2 a, Vector2 b, float t) {
    return a + (b - a) * t;
}
inline Vector3 TweenLerp(Vector3 a, Vector3 b, float t) {
    return a + (b - a) * t;
}
inline Color TweenLerp(const Color& a, const Color& b, float t) {
    return Color::LerpUnclamped(a, b, t);
}

template <class T>
concept Tweenable = requires(T a, T b, float t) {
    { TweenLerp(a, b, t) } -> std::convertible_to<T>;
};

// A tween from the value the getter reads when the tween starts (after its
// delay) to a fixed end value, written through the setter.
template <Tweenable T>
class ValueTweenState final : public TweenState {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;

    ValueTweenState(std::shared_ptr<ObjectControl> target, Getter getter, Setter setter, T endValue, float duration,
                    uint64_t createdFrame)
        : TweenState(std::move(target), duration, createdFrame),
          _getter(std::move(getter)),
          _setter(std::move(setter)),
          _start(endValue),
          _end(endValue) {}

    const T& StartValue() const { return _start; }
    const T& EndValue() const { return _end; }

    void ReleaseFunctions() override {
        _getter = nullptr;
        _setter = nullptr;
        TweenState::ReleaseFunctions();
    }

protected:
    void CaptureStart() override {
        if (_getter) _start = _getter();
    }
    void Apply(float progress) override {
        if (_setter) _setter(TweenLerp(_start, _end, progress));
    }

private:
    Getter _getter;
    Setter _setter;
    T _start;
    T _end;
};

}  // namespace engine
