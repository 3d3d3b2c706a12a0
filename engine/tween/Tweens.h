#pragma once
// Making tweens. Every tween names the object it animates (or null for a
// plain timer or a value the caller owns); it dies silently with that object.
//
//   Tweens::To(group, [group] { return group->Alpha(); },
//              [group](float a) { group->SetAlpha(a); }, 1.0f, 0.33f)
//       .OnComplete(onShown);
//   Tweens::Scale(panel, Vector3::One(), 0.5f).SetEase(Ease::OutBounce);
//   Tweens::Kill(panel);
//
// The start value is read from the getter when the tween starts, after its
// delay, so a delayed tween picks up wherever an earlier one left the value.
// Several tweens of the same value run side by side (the last one written
// each frame wins) unless the older ones are killed.
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/math/Vector.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenSequence.h"
#include "engine/tween/TweenState.h"

namespace engine {

class Transform;

class Tweens {
public:
    // Tweens a float, Vector2, Vector3 or Color from getter() to `endValue`
    // over `duration` seconds; the value type is the getter's return type.
    template <class Getter, class Setter, class T = std::remove_cvref_t<std::invoke_result_t<Getter&>>>
    requires Tweenable<T> && std::is_invocable_v<Setter&, T>
    static Tween To(const Object* target, Getter getter, Setter setter, std::type_identity_t<T> endValue,
                    float duration) {
        TweenManager& manager = Manager();
        return manager.Add(std::make_shared<ValueTweenState<T>>(
            ControlOf(target), std::function<T()>(std::move(getter)), std::function<void(T)>(std::move(setter)),
            endValue, duration, CurrentFrame()));
    }

    // Waits `duration` seconds and then completes: use OnComplete. With a
    // target, the timer dies with it.
    static Tween Timer(float duration, const Object* target = nullptr);
    // An empty timeline to fill with Append, Join, Insert and callbacks (see
    // TweenSequence). With a target, the whole sequence dies with it.
    static TweenSequence Sequence(const Object* target = nullptr);

    static Tween MoveLocal(Transform* transform, Vector3 endPosition, float duration);
    // World position.
    static Tween Move(Transform* transform, Vector3 endPosition, float duration);
    static Tween Scale(Transform* transform, Vector3 endScale, float duration);
    // Local rotation about z, in degrees, taken literally: 0 to 360 is a full turn.
    static Tween Rotate(Transform* transform, float endDegrees, float duration);

    // Kills every tween of `target`; with `complete` each lands on its end
    // value and calls OnComplete. Returns how many were killed. A game object
    // stands for itself, its transform and every one of its components, so
    // Kill(view) stops everything that animates the view's object.
    static int Kill(const Object* target, bool complete = false);
    static bool IsTweening(const Object* target);

private:
    static TweenManager& Manager();
    static uint64_t CurrentFrame();
    static std::shared_ptr<ObjectControl> ControlOf(const Object* target) {
        return target ? target->Control() : nullptr;
    }
};

}  // namespace engine
