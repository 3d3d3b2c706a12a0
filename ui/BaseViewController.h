#pragma once
// The component at the root of every view's template and the base of every
// view. A view is injected and initialised when its object is created; the
// view manager then identifies it, runs its initialisation and its opening;
// closing reports its beginning and its end to whoever listens (the view
// manager) and the view destroys itself at the end.
//
// Timing: the opening and closing curves advance by the frame's unscaled
// time, so a view opens and closes while the game's time scale is 0; only
// the hide pass (HideCo) runs on scaled time. A show or hide clip plays on its
// clip-animation component, and the view waits out the clip's length on the
// clock that component uses.
#include <optional>
#include <string>

#include "core/AudioTypes.h"
#include "core/DIBehaviour.h"
#include "core/Inject.h"
#include "core/ViewName.h"
#include "engine/math/AnimationCurve.h"
#include "engine/scene/Ref.h"
#include "ui/IDialogController.h"
#include "ui/IDialogsService.h"

namespace engine::ui {
class AnimationClip;
class CanvasGroup;
class ClipAnimation;
}  // namespace engine::ui

namespace services::audio {
class ISoundService;
}

namespace ui {

class BaseViewController : public core::DIBehaviour, public IDialogController {
public:
    static constexpr float DEFAULT_DURATION = 0.33f;
    static constexpr float MINIMUM_DURATION = 0.01f;

    BaseViewController();

    // Set by the template.
    core::ViewType ViewType = core::ViewType::Screen;  // the root area the view and its shroud go under
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;
    engine::Ref<engine::ui::ClipAnimation> dialogAnimation;  // may be absent
    std::shared_ptr<engine::ui::AnimationClip> showClip;     // may be absent
    std::shared_ptr<engine::ui::AnimationClip> hideClip;     // may be absent
    engine::AnimationCurve inCurve;                          // opening progress over normalised time; must reach 1
    float inDuration = DEFAULT_DURATION;
    engine::AnimationCurve outCurve;  // closing progress over normalised time; must reach 1
    float outDuration = DEFAULT_DURATION;
    bool animAlpha = true;
    bool animScale = true;

    void AddOnClosed(const DialogEventHandler& handler) override { onClosed.Add(handler); }
    void RemoveOnClosed(const DialogEventHandler& handler) override { onClosed.Remove(handler); }
    void AddOnClosingBegin(const DialogEventHandler& handler) override { onClosingBegin.Add(handler); }
    void RemoveOnClosingBegin(const DialogEventHandler& handler) override { onClosingBegin.Remove(handler); }

    engine::ui::CanvasGroup* CanvasGroup() const override;
    void SetCanvasGroup(engine::ui::CanvasGroup* group) override;
    core::ViewName ViewName() const override { return _viewName; }
    void SetViewName(core::ViewName name) override { _viewName = name; }
    const std::string& ViewUID() const override { return _viewUID; }
    void SetViewUID(std::string id) override { _viewUID = std::move(id); }

    float InDuration() const override { return inDuration > 0 ? inDuration : MINIMUM_DURATION; }
    bool IsAnimating() const override { return _isAnimating; }
    void SetIsAnimating(bool animating) override { _isAnimating = animating; }
    bool IsCloseEnable() const override { return _isCloseEnable; }
    void SetIsCloseEnable(bool enable) override { _isCloseEnable = enable; }
    float OutDuration() const override { return outDuration > 0 ? outDuration : MINIMUM_DURATION; }
    // Whether a closing pass has begun; from then on the view takes no input and
    // later close requests are ignored.
    bool IsClosing() const override { return _isClosing; }

    void Destroy() override;
    engine::Routine Open(bool instant) override;
    void GetDialogData() override {}
    // Run by the view manager right after creation.
    virtual engine::Routine InitializeDialog();
    void InitWithData(const std::any& data) override;
    void OnShroudClicked() override;
    // When close requests are accepted, starts the closing routine on the view itself.
    void CloseDialog(bool instant) override;
    void SetButtonListeners() override {}
    void SetDialogData() override;
    void StartDisplay(bool instant) override;
    void StartHide(bool instant) override;

    // What a view's close button calls: asks the view manager to close this view.
    void HandleCloseButton();
    // The back key (Escape on a desktop) while this is the top dialog, it accepts
    // closing and is not closing yet: closes it through the bus.
    virtual void OnBackPressed();

    // "Name (class)", the view's text form in log lines.
    std::string ToString() const;

protected:
    // Subclasses call the base first.
    void OnAppInitialized() override;
    void OnDisable() override;
    bool WantsFrameUpdates() const override { return false; }

    virtual engine::Routine DisplayCo();
    virtual engine::Routine HideCo();
    virtual void OnClosedInternal();

    // What a subclass's button plays when pressed (not looped, at pitch 1).
    void PlayButtonSound(core::SoundType sound = core::SoundType::TapButton);
    // Asks the view manager for another view.
    void ShowView(core::ViewName name, core::ViewCreationOptions options = core::ViewCreationOptions::None);

    // A description is carried in the payload; without one the notification has no payload.
    void StartBlockingOperation(const std::optional<std::string>& description = std::nullopt);
    void EndBlockingOperation(const std::optional<std::string>& description = std::nullopt);

    core::Inject<IDialogsService> _dialogsService;
    core::Inject<services::audio::ISoundService> _soundService;
    bool _isCloseEnable = true;
    DialogEvent onClosed;
    DialogEvent onClosingBegin;

private:
    FABULA_INJECTABLE(ui::BaseViewController);

    engine::Routine Close(bool instant);
    void RefuseInput();
    // An opening or closing pass: the show or hide clip when there is one
    // (the view waits out its length on the clock the clip plays on), the
    // curve otherwise. AnimationStep applies the pose at t and says whether
    // the pass is over.
    const std::shared_ptr<engine::ui::AnimationClip>& ClipFor(bool closing) const;
    bool UsesClip(bool closing) const;
    void BeginAnimation(bool closing);
    bool AnimationStep(bool closing, float t);
    float AnimationFrameTime(bool closing, bool scaledCurve) const;
    void CheckClipAssigned(const std::shared_ptr<engine::ui::AnimationClip>& clip, const char* complaint);
    void SetAlpha(float alpha);
    void SetScale(float scale);
    void SetInteractive(bool interactive);

    core::ViewName _viewName = core::ViewName::Alert;
    std::string _viewUID;
    bool _isAnimating = false;
    bool _isClosing = false;
};

}  // namespace ui
