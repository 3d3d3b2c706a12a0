#pragma once
// How the view manager and the rest of the game speak to a view. Every view's
// controller (BaseViewController and its subclasses) implements it.
#include <any>
#include <string>

#include "core/Delegate.h"
#include "core/MulticastDelegate.h"
#include "core/ViewName.h"
#include "engine/runtime/Routine.h"

namespace engine::ui {
class CanvasGroup;
}

namespace ui {

class IDialogController;

// Receives the view that began closing or has closed.
using DialogEventHandler = core::Delegate<void(IDialogController& view)>;
using DialogEvent = core::MulticastDelegate<void(IDialogController& view)>;

class IDialogController {
public:
    virtual ~IDialogController() = default;

    virtual void AddOnClosed(const DialogEventHandler& handler) = 0;
    virtual void RemoveOnClosed(const DialogEventHandler& handler) = 0;
    virtual void AddOnClosingBegin(const DialogEventHandler& handler) = 0;
    virtual void RemoveOnClosingBegin(const DialogEventHandler& handler) = 0;

    // The view's group opacity and input control.
    virtual engine::ui::CanvasGroup* CanvasGroup() const = 0;
    virtual void SetCanvasGroup(engine::ui::CanvasGroup* group) = 0;
    virtual core::ViewName ViewName() const = 0;
    virtual void SetViewName(core::ViewName name) = 0;
    // The id the view manager gave the view ("0", "1", ...).
    virtual const std::string& ViewUID() const = 0;
    virtual void SetViewUID(std::string id) = 0;

    // Opening and closing durations in seconds, never below 0.01.
    virtual float InDuration() const = 0;
    virtual bool IsAnimating() const = 0;
    virtual void SetIsAnimating(bool animating) = 0;
    virtual bool IsCloseEnable() const = 0;
    virtual void SetIsCloseEnable(bool enable) = 0;
    virtual float OutDuration() const = 0;
    // True once the view has begun closing: it takes no more input and is on its way out.
    virtual bool IsClosing() const = 0;

    virtual void Destroy() = 0;
    virtual void GetDialogData() = 0;
    virtual void InitWithData(const std::any& data) = 0;
    virtual void OnShroudClicked() = 0;
    virtual void CloseDialog(bool instant) = 0;
    // The opening routine; the view manager runs it.
    virtual engine::Routine Open(bool instant) = 0;
    virtual void SetButtonListeners() = 0;
    virtual void SetDialogData() = 0;
    virtual void StartDisplay(bool instant) = 0;
    virtual void StartHide(bool instant) = 0;
};

}  // namespace ui
