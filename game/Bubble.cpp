/*
 * Places a speech bubble by its bone, fills in its text and takes it through coming in, staying
 * and going out. Init stores the record, the bone and the skeleton, then starts the show animation
 * and the StayTimer coroutine, which later starts the hide animation. Animate serves both
 * directions and first kills the tween still running on the same target. Meanwhile LateUpdate
 * keeps moving the bubble until the skeleton is gone.
 */
#include "game/Bubble.h"

#include "core/GameSettings.h"
#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/runtime/Engine.h"
#include "engine/skeleton/Bone.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "game/GameController.h"
#include "services/localization/ILocaleService.h"

namespace game {

namespace {
engine::Vector3 Uniform(float value) {
    return {value, value, value};
}
}  // namespace

void Bubble::Init(const core::BubbleData& bubbleData, const engine::skeleton::Bone* bone,
                  engine::skeleton::SkeletonAnimation* skeletonRenderer) {
    _bubbleData = bubbleData;
    SetText(_localeService ? _localeService->GetString(_bubbleData.textId) : std::string());
    _bone = bone;
    _skeletonRenderer = skeletonRenderer;
    if (auto* image = background.Get()) {
        engine::Transform* transform = image->GetTransform();
        // Scale and mirroring build on the template's current scale, so Init counts on a fresh
        // instance: a second call would multiply and flip again.
        transform->SetLocalScale(transform->LocalScale() * _bubbleData.scale);
        if (_bubbleData.direction) {
            engine::Vector3 scale = transform->LocalScale();
            transform->SetLocalScale({-scale.x, scale.y, scale.z});
        }
    }
    // If the text sits under the mirrored background, this second flip makes it readable again.
    if (auto* text = bubbleText.Get(); text && _bubbleData.direction) {
        engine::Vector3 scale = text->GetTransform()->LocalScale();
        text->GetTransform()->SetLocalScale({-scale.x, scale.y, scale.z});
    }
    // Placed at once, so the bubble does not wait for the first LateUpdate at its template
    // position.
    FollowBone();
    StartShowAnimation();
}

std::string Bubble::Text() const {
    return bubbleText ? bubbleText->GetText() : std::string();
}

void Bubble::SetText(std::string text) {
    if (bubbleText) bubbleText->SetText(std::move(text));
}

// The record's own settings serve when it overrides them, and also when no game settings are
// injected.
const core::AnimationCurveSettings& Bubble::ScaleSettings() const {
    if (_bubbleData.scaleAnimationOverride || !_gameSettings) return _bubbleData.scaleAnimationSettings;
    return _gameSettings->GetBubbleScaleAnimationSettings(_bubbleData.bubbleType);
}

const core::AnimationCurveSettings& Bubble::AlphaSettings() const {
    if (_bubbleData.alphaAnimationOverride || !_gameSettings) return _bubbleData.alphaAnimationSettings;
    return _gameSettings->GetBubbleAlphaAnimationSettings(_bubbleData.bubbleType);
}

void Bubble::StartShowAnimation() {
    Animate(true);
    _time = 0;
    // An earlier StayTimer would also add to _time and hide the bubble too soon.
    StopAllCoroutines();
    StartCoroutine(StayTimer());
}

void Bubble::StartHideAnimation() {
    Animate(false);
}

void Bubble::Animate(bool show) {
    if (!_bubbleData.scaleAnimation && !_bubbleData.alphaAnimation) {
        engine::Log::Warning(NO_ANIMATION_WARNING);
        return;
    }
    // Only coming in waits; going out starts at once.
    float delay = show ? _bubbleData.delay : 0;
    if (_bubbleData.scaleAnimation) {
        const core::AnimationCurveSettings& settings = ScaleSettings();
        const engine::AnimationCurve& curve = show ? settings.inCurve : settings.outCurve;
        engine::Transform* transform = GetTransform();
        engine::Tweens::Kill(transform);
        // Set now rather than when the delay ends, so a bubble whose curve starts at 0 stays
        // unseen while it waits.
        transform->SetLocalScale(Uniform(curve.Evaluate(0)));
        engine::Tweens::Scale(transform, Uniform(curve.Evaluate(1)), show ? settings.inDuration : settings.outDuration)
            .SetDelay(delay)
            .SetEase(GetEaseFunction(curve, !show));
    }
    if (_bubbleData.alphaAnimation && canvasGroup) {
        const core::AnimationCurveSettings& settings = AlphaSettings();
        const engine::AnimationCurve& curve = show ? settings.inCurve : settings.outCurve;
        engine::ui::CanvasGroup* group = canvasGroup.Get();
        // Tweens are killed by target, so this leaves the scale tween on the transform running.
        engine::Tweens::Kill(group);
        group->alpha = curve.Evaluate(0);
        engine::ui::UITweens::Fade(group, curve.Evaluate(1), show ? settings.inDuration : settings.outDuration)
            .SetDelay(delay)
            .SetEase(GetEaseFunction(curve, !show));
    }
}

engine::Routine Bubble::StayTimer() {
    // Waits as long as the tweens do, so _time starts as the bubble comes in and the duration
    // includes that animation: delay 0.5 and duration 3 start hiding about 3.5 seconds after the
    // show.
    co_await engine::WaitForSeconds(_bubbleData.delay);
    do {
        co_await engine::NextFrame();
        _time += engine::Engine::Current().GetTime().DeltaTime();
    } while (_time < _bubbleData.duration);
    StartHideAnimation();
}

// An out curve falling from 1 to 0 makes Animate tween from 1 to 0, and an easing must rise from 0
// to 1 on the way. Reading the curve backwards gives that; read forwards, the tween would begin at
// its end value.
engine::EaseFunction Bubble::GetEaseFunction(const engine::AnimationCurve& animationCurve, bool isOut) {
    float last = animationCurve.EndTime();
    // The curve is copied: the tween may outlive the settings it was made from.
    return
        [curve = animationCurve, last, isOut](float t) { return curve.Evaluate(isOut ? last - t * last : t * last); };
}

void Bubble::LateUpdate() {
    // The raw bone pointer cannot tell that its skeleton is gone but the Ref can, so the Ref is
    // tested before anything reads the bone. A bubble that was given no bone stays.
    if (_bone && !_skeletonRenderer) {
        // Its level has been destroyed: nothing is left to follow.
        _bone = nullptr;
        engine::Destroy(GetGameObject());
        return;
    }
    FollowBone();
}

void Bubble::FollowBone() {
    engine::skeleton::SkeletonAnimation* skeleton = _skeletonRenderer.Get();
    GameController* controller = GameController::instance;
    engine::ui::Canvas* canvas = controller ? controller->bubbleCanvas.Get() : nullptr;
    if (!_bone || !skeleton || !canvas) return;
    GetTransform()->SetPosition(WorldToUISpace(*canvas, skeleton->BoneWorldPosition(*_bone)));
}

// Without a main camera, a rectangle or a hit on it, the world position comes back unchanged.
engine::Vector3 Bubble::WorldToUISpace(const engine::ui::Canvas& canvas, engine::Vector3 worldPos) {
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) return worldPos;
    engine::Vector3 screen = camera->WorldToScreenPoint(worldPos);
    engine::Vector2 local;
    engine::ui::RectTransform* rect = canvas.Rect();
    if (!rect ||
        !engine::ui::ScreenPointToLocalPointInRectangle(rect, {screen.x, screen.y}, canvas.ConversionCamera(), local))
        return worldPos;
    // The hit is in the rectangle's own space, while FollowBone sets a position in world space.
    return rect->TransformPoint({local.x, local.y, 0});
}

}  // namespace game

FABULA_COMPONENT(game::Bubble, {
    field("bubbleText", &game::Bubble::bubbleText);
    field("background", &game::Bubble::background);
    field("canvasGroup", &game::Bubble::canvasGroup);
});
FABULA_INJECTION(game::Bubble, {
    inject.Base<core::DIBehaviour>();
    inject.Private("_gameSettings", &game::Bubble::_gameSettings);
    inject.Private("_localeService", &game::Bubble::_localeService);
});
