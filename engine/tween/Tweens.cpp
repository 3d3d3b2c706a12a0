/*
 * Creates tweens and hands them to the current engine's TweenManager. Each state made here carries
 * its target's control block and the current frame number, and the transform helpers supply a
 * getter and a setter to To. Creating a tween needs a current engine, while Kill and IsTweening
 * also answer without one.
 */
#include "engine/tween/Tweens.h"

#include "engine/base/Log.h"
#include "engine/scene/Transform.h"
#include "engine/tween/SequenceState.h"

namespace engine {

TweenManager& Tweens::Manager() {
    return Engine::Current().Extension<TweenManager>();
}

namespace {
Tween NoTransform(const char* helper) {
    // The empty handle returned below ignores further calls, so a chain such as SetEase or
    // OnComplete still works after the error.
    Log::Error("Tweens::{0} was given no transform; nothing to tween", helper);
    return Tween();
}
}  // namespace

uint64_t Tweens::CurrentFrame() {
    // The manager compares this stamp with the frame of its pass and gives a tween born in that
    // frame a delta of 0, so it does not skip ahead by time that passed before it existed.
    return Engine::Current().GetTime().FrameCount();
}

Tween Tweens::Timer(float duration, const Object* target) {
    // A plain TweenState writes no value; it only lets the time pass and then calls OnComplete.
    return Manager().Add(std::make_shared<TweenState>(ControlOf(target), duration, CurrentFrame()));
}

TweenSequence Tweens::Sequence(const Object* target) {
    auto state = std::make_shared<SequenceState>(ControlOf(target), CurrentFrame());
    // The manager gets its own reference and treats the sequence as one more tween; the handle Add
    // returns is not needed, as TweenSequence makes its own.
    Manager().Add(state);
    return TweenSequence(std::move(state));
}

Tween Tweens::MoveLocal(Transform* transform, Vector3 endPosition, float duration) {
    if (!transform) return NoTransform("MoveLocal");
    return To(
        transform, [transform] { return transform->LocalPosition(); },
        [transform](Vector3 p) { transform->SetLocalPosition(p); }, endPosition, duration);
}

Tween Tweens::Move(Transform* transform, Vector3 endPosition, float duration) {
    if (!transform) return NoTransform("Move");
    return To(
        transform, [transform] { return transform->Position(); }, [transform](Vector3 p) { transform->SetPosition(p); },
        endPosition, duration);
}

Tween Tweens::Scale(Transform* transform, Vector3 endScale, float duration) {
    if (!transform) return NoTransform("Scale");
    return To(
        transform, [transform] { return transform->LocalScale(); },
        [transform](Vector3 s) { transform->SetLocalScale(s); }, endScale, duration);
}

Tween Tweens::Rotate(Transform* transform, float endDegrees, float duration) {
    if (!transform) return NoTransform("Rotate");
    // Degrees are blended as plain numbers, with no shortest way round: from 350 to 10 the
    // rotation passes through 180 rather than 0.
    return To(
        transform, [transform] { return transform->LocalRotation(); },
        [transform](float degrees) { transform->SetLocalRotation(degrees); }, endDegrees, duration);
}

int Tweens::Kill(const Object* target, bool complete) {
    if (!Engine::HasCurrent()) return 0;
    return Manager().Kill(target, complete);
}

bool Tweens::IsTweening(const Object* target) {
    if (!Engine::HasCurrent()) return false;
    // FindExtension may give null, which means that nothing is tweening.
    const TweenManager* manager = Engine::Current().FindExtension<TweenManager>();
    return manager && manager->IsTweening(target);
}

}  // namespace engine
