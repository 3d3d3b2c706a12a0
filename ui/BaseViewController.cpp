/*
 * Runs the life of a view: preparing it, animating it in and out, refusing input while it closes,
 * and sending requests to the rest of the game. One path goes from InitializeDialog and Open to
 * CloseDialog and Close, which destroys the view; StartDisplay and StartHide form a second path,
 * whose animated hide only deactivates it. Both start a motion with BeginAnimation and then call
 * AnimationStep each frame until it returns true, moved either by a clip or by a curve. The
 * _isAnimating flag guards the second path and _isClosing the first, so a repeated request does
 * not start another motion.
 */
#include "ui/BaseViewController.h"

#include "core/NotificationParams.h"
#include "engine/base/Log.h"
#include "engine/base/TypeName.h"
#include "engine/math/Mathf.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/AnimationClip.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ClipAnimation.h"
#include "services/audio/ISoundService.h"

namespace ui {

namespace {

// The clock for curves in Open, Close and DisplayCo; HideCo asks for the scaled one.
float UnscaledFrameTime() {
    return engine::Engine::Current().GetTime().UnscaledDeltaTime();
}

float ScaledFrameTime() {
    return engine::Engine::Current().GetTime().DeltaTime();
}

}  // namespace

// The default curves climb from 0 to 1, so they reach the value at which AnimationStep reports the
// end.
BaseViewController::BaseViewController()
    : inCurve(engine::AnimationCurve::Linear(0, 0, 1, 1)), outCurve(engine::AnimationCurve::Linear(0, 0, 1, 1)) {}

engine::ui::CanvasGroup* BaseViewController::CanvasGroup() const {
    return canvasGroup.Get();
}

void BaseViewController::SetCanvasGroup(engine::ui::CanvasGroup* group) {
    canvasGroup = group;
}

std::string BaseViewController::ToString() const {
    return engine::Format("{0} ({1})", GetGameObject()->Name(), engine::DynamicTypeName(*this));
}

void BaseViewController::OnAppInitialized() {
    GetDialogData();
    SetDialogData();
    SetButtonListeners();
}

// A clip's length replaces the duration the template gave, even when no dialogAnimation is set to
// play the clip.
void BaseViewController::SetDialogData() {
    if (showClip) {
        inDuration = showClip->length;
        CheckClipAssigned(showClip,
                          " - Does not have its show clip assigned to its Animation component in the inspector.");
    }
    if (hideClip) {
        outDuration = hideClip->length;
        CheckClipAssigned(hideClip,
                          " - Does not have its hide clip assigned to its Animation component in the inspector.");
    }
}

void BaseViewController::CheckClipAssigned(const std::shared_ptr<engine::ui::AnimationClip>& clip,
                                           const char* complaint) {
    // BeginAnimation plays a clip by its name, so a clip the component does not know is logged and
    // then added, and the view can still animate.
    if (!dialogAnimation || dialogAnimation->GetClip(clip->name)) return;
    engine::Log::Error(ToString() + complaint);
    dialogAnimation->AddClip(clip, clip->name);
}

void BaseViewController::SetAlpha(float alpha) {
    if (canvasGroup) canvasGroup->alpha = alpha;
}

void BaseViewController::SetScale(float scale) {
    GetTransform()->SetLocalScale({scale, scale, scale});
}

// Turning this off also stops the group from blocking raycasts, so it no longer catches taps.
// RefuseInput differs: it leaves the blocking alone.
void BaseViewController::SetInteractive(bool interactive) {
    if (!canvasGroup) return;
    canvasGroup->interactable = interactive;
    canvasGroup->blocksRaycasts = interactive;
}

engine::Routine BaseViewController::InitializeDialog() {
    engine::Ref<BaseViewController> self(this);
    // A view moved by its curve starts hidden, but only in the properties it animates. When a clip
    // will play, the pose is left to the clip.
    if (!dialogAnimation || !showClip) {
        if (animAlpha) SetAlpha(0);
        if (animScale) SetScale(0);
    }
    // The view may go while this waits, so the wait looks at the handle, not at the view.
    while (!self->IsStarted()) {
        co_await engine::NextFrame();
        if (!self) co_return;
    }
}

const std::shared_ptr<engine::ui::AnimationClip>& BaseViewController::ClipFor(bool closing) const {
    return closing ? hideClip : showClip;
}

// A clip counts only together with a component to play it; with either missing, that direction
// falls back to its curve. Opening and closing are decided separately.
bool BaseViewController::UsesClip(bool closing) const {
    return dialogAnimation && ClipFor(closing);
}

void BaseViewController::BeginAnimation(bool closing) {
    if (!UsesClip(closing)) return;
    const auto& clip = ClipFor(closing);
    dialogAnimation->clip = clip;
    dialogAnimation->Play(clip->name);
}

bool BaseViewController::AnimationStep(bool closing, float t) {
    if (UsesClip(closing)) return t >= ClipFor(closing)->length;
    const engine::AnimationCurve& curve = closing ? outCurve : inCurve;
    float progress = curve.Evaluate(t / (closing ? OutDuration() : InDuration()));
    // The end is judged on the unclamped curve value, not on the time, so a curve must reach 1 for
    // the callers' loops to finish. The first sample at or above 1 ends the motion and is drawn as
    // exactly 1.
    bool done = progress >= 1;
    float e = done ? 1 : engine::Mathf::Clamp01(progress);
    float value = closing ? 1 - e : e;
    if (animAlpha) SetAlpha(value);
    if (animScale) SetScale(value);
    return done;
}

float BaseViewController::AnimationFrameTime(bool closing, bool scaledCurve) const {
    // While a clip plays, t must advance on the same clock as the component, or the end would be
    // reported too early or too late. The caller's choice matters only for curves.
    bool scaled = UsesClip(closing) ? !dialogAnimation->useUnscaledTime : scaledCurve;
    return scaled ? ScaledFrameTime() : UnscaledFrameTime();
}

engine::Routine BaseViewController::Open(bool instant) {
    // Runs on the view manager, so it must notice when the view is gone. A view
    // that began closing meanwhile is left to its closing: finishing the opening
    // would show it again and give it back its input.
    engine::Ref<BaseViewController> self(this);
    if (!instant) {
        BeginAnimation(false);
        // The step comes before the wait, so the pose for t = 0 is set before the first frame
        // passes.
        for (float t = 0; !AnimationStep(false, t);) {
            t += AnimationFrameTime(false, false);
            co_await engine::NextFrame();
            // The handle is tested first, because _isClosing may be read only while the view
            // exists.
            if (!self || _isClosing) co_return;
        }
    }
    if (_isClosing) co_return;
    // An instant opening skips the steps, and a step touches only the animated properties, so the
    // full pose is set here in both cases.
    SetAlpha(1);
    SetInteractive(true);
    _isAnimating = false;
    SetScale(1);
}

void BaseViewController::InitWithData(const std::any&) {}

void BaseViewController::OnShroudClicked() {
    if (_isCloseEnable) CloseDialog(false);
}

void BaseViewController::CloseDialog(bool instant) {
    if (!IsCloseEnable() || _isClosing) return;
    // Set before the coroutine starts, so a handler of onClosingBegin that calls CloseDialog again
    // returns at once.
    _isClosing = true;
    RefuseInput();
    StartCoroutine(Close(instant));
}

// A view on its way out takes no more input: a second tap on it would repeat
// what the first one asked for (a level started twice, an ad asked for while the
// next level loads). Its buttons go dead, and it still catches the taps on it, so
// they do not reach what lies below while it fades. A view without a group of
// its own gets one that only refuses input.
void BaseViewController::RefuseInput() {
    engine::GameObject* object = GetGameObject();
    engine::ui::CanvasGroup* own = object->GetComponent<engine::ui::CanvasGroup>();
    if (!own || !own->Enabled()) own = object->AddComponent<engine::ui::CanvasGroup>();
    own->interactable = false;
    // The assigned group may be a different one from the object's own, so it is switched off as
    // well.
    if (canvasGroup) canvasGroup->interactable = false;
}

engine::Routine BaseViewController::Close(bool instant) {
    engine::Ref<BaseViewController> self(this);
    onClosingBegin.Invoke(*this);
    // A handler of onClosingBegin may have destroyed the view.
    if (!self) co_return;
    if (!instant) {
        BeginAnimation(true);
        for (float t = 0; !AnimationStep(true, t);) {
            t += AnimationFrameTime(true, false);
            co_await engine::NextFrame();
            if (!self) co_return;
        }
    }
    SetScale(0);
    SetAlpha(0);
    _isAnimating = false;
    // Handlers of onClosed run while the view still exists. One of them may destroy it, hence the
    // test before Destroy.
    OnClosedInternal();
    if (self) Destroy();
}

void BaseViewController::OnClosedInternal() {
    onClosed.Invoke(*this);
}

void BaseViewController::Destroy() {
    engine::Destroy(GetGameObject());
}

void BaseViewController::StartDisplay(bool instant) {
    if (_isAnimating) return;
    _isAnimating = true;
    GetGameObject()->SetActive(true);
    SetInteractive(false);
    if (instant) {
        SetScale(1);
        SetAlpha(1);
        SetInteractive(true);
        _isAnimating = false;
        return;
    }
    if (GetGameObject()->ActiveInHierarchy()) StartCoroutine(DisplayCo());
}

engine::Routine BaseViewController::DisplayCo() {
    BeginAnimation(false);
    for (float t = 0; !AnimationStep(false, t);) {
        t += AnimationFrameTime(false, false);
        co_await engine::NextFrame();
    }
    SetInteractive(true);
    _isAnimating = false;
}

// Here onClosed is raised before the hiding animation, whereas Close raises it after. The instant
// branch destroys the object instead of deactivating it.
void BaseViewController::StartHide(bool instant) {
    if (_isAnimating) return;
    _isAnimating = true;
    SetInteractive(true);
    if (instant) {
        OnClosedInternal();
        Destroy();
        return;
    }
    if (!GetGameObject()->ActiveInHierarchy()) return;
    OnClosedInternal();
    StartCoroutine(HideCo());
}

// The one animation on scaled time.
engine::Routine BaseViewController::HideCo() {
    BeginAnimation(true);
    for (float t = 0; !AnimationStep(true, t);) {
        t += AnimationFrameTime(true, true);
        co_await engine::NextFrame();
    }
    _isAnimating = false;
    GetGameObject()->SetActive(false);
}

void BaseViewController::OnDisable() {
    // StartDisplay and StartHide return at once while this flag is set, so a view disabled in the
    // middle of an animation must not keep it.
    _isAnimating = false;
}

void BaseViewController::HandleCloseButton() {
    // Closes this one view by its UID through the service, and does nothing without a service;
    // OnBackPressed instead names the view in a notification.
    if (IsCloseEnable() && _dialogsService) _dialogsService->CloseDialog(ViewUID());
}

void BaseViewController::OnBackPressed() {
    Dispatch(core::NotificationType::CloseView, core::CloseViewNotificationParams::Get(ViewName(), false));
}

void BaseViewController::PlayButtonSound(core::SoundType sound) {
    if (_soundService) _soundService->PlaySound(sound, false, false);
}

void BaseViewController::ShowView(core::ViewName name, core::ViewCreationOptions options) {
    Dispatch(core::NotificationType::ShowView, core::ShowViewNotificationParams::Get(name, options));
}

void BaseViewController::StartBlockingOperation(const std::optional<std::string>& description) {
    // Without a description the notification carries null parameters, so its listeners must accept
    // null.
    Dispatch(core::NotificationType::UiBlockingOperationStart,
             description ? std::make_shared<core::UiBlockingNotificationParams>(*description) : nullptr);
}

void BaseViewController::EndBlockingOperation(const std::optional<std::string>& description) {
    Dispatch(core::NotificationType::UiBlockingOperationEnd,
             description ? std::make_shared<core::UiBlockingNotificationParams>(*description) : nullptr);
}

}  // namespace ui

// The quoted names are the keys under which templates store these values, so renaming one breaks
// the content that sets it.
FABULA_COMPONENT(ui::BaseViewController, {
    field("ViewType", &ui::BaseViewController::ViewType);
    field("canvasGroup", &ui::BaseViewController::canvasGroup);
    field("dialogAnimation", &ui::BaseViewController::dialogAnimation);
    field("showClip", &ui::BaseViewController::showClip);
    field("hideClip", &ui::BaseViewController::hideClip);
    field("inCurve", &ui::BaseViewController::inCurve);
    field("inDuration", &ui::BaseViewController::inDuration);
    field("outCurve", &ui::BaseViewController::outCurve);
    field("outDuration", &ui::BaseViewController::outDuration);
    field("animAlpha", &ui::BaseViewController::animAlpha);
    field("animScale", &ui::BaseViewController::animScale);
});

// Both services are tested for null where they are used, so a view without them still opens and
// closes.
FABULA_INJECTION(ui::BaseViewController, {
    inject.Base<core::DIBehaviour>();
    inject("_dialogsService", &ui::BaseViewController::_dialogsService);
    inject("_soundService", &ui::BaseViewController::_soundService);
});
