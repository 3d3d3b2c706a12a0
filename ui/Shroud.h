#pragma once
// The dimming backdrop the view manager places right behind a view while it
// is open. It blocks every touch to what lies behind it from the moment it
// starts to show, and does not react to touches itself. Its fades run on the
// view manager and advance by unscaled time, like the view they stand behind,
// so a shroud still clears while the game's time scale is 0.
#include "core/Delegate.h"
#include "core/MulticastDelegate.h"
#include "engine/math/Color.h"
#include "engine/runtime/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine::ui {
class CanvasGroup;
class Image;
}  // namespace engine::ui

namespace ui {

class IDialogController;
class Shroud;

using ShroudClosedHandler = core::Delegate<void(Shroud& shroud)>;

class Shroud : public engine::Component {
public:
    // Set by the template.
    engine::Color shroudColor{0, 0, 0, 0.85f};  // the colour the shroud fades to
    engine::Ref<engine::ui::CanvasGroup> shroudGroup;
    engine::Ref<engine::ui::Image> shroudImage;  // the full-area image whose colour fades

    // Raised with the shroud when its fade-out ends, right before it destroys itself.
    core::MulticastDelegate<void(Shroud& shroud)> onClosed;

    // Links the shroud to the view it stands behind.
    Shroud* Initialize(IDialogController* linkedController);
    IDialogController* LinkedController() const;

    // Fades from clear to shroudColor over `duration` seconds.
    engine::Routine Show(float duration);
    // Fades from shroudColor to clear, raises onClosed and destroys the shroud.
    engine::Routine Hide(float duration);
    void Destroy();

    bool IsAnimating() const { return _isAnimating; }
    // Whether the fade-out has begun.
    bool IsHiding() const { return _isHiding; }
    // False while the shroud fades.
    bool IsInteractable() const { return _isInteractable; }

protected:
    bool WantsFrameUpdates() const override { return false; }

private:
    void SetColor(engine::Color color);
    void Close();

    bool _isInteractable = true;
    engine::Ref<IDialogController> _linkedController;
    bool _isAnimating = false;
    bool _isHiding = false;
};

}  // namespace ui
