#include "ui/Shroud.h"

#include "engine/resources/TypeRegistry.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "ui/IDialogController.h"

namespace ui {

namespace {

float FrameTime() {
    return engine::Engine::Current().GetTime().UnscaledDeltaTime();
}

}  // namespace

Shroud* Shroud::Initialize(IDialogController* linkedController) {
    _linkedController = linkedController;
    return this;
}

IDialogController* Shroud::LinkedController() const {
    return _linkedController.Get();
}

void Shroud::SetColor(engine::Color color) {
    if (shroudImage) shroudImage->color = color;
}

engine::Routine Shroud::Show(float duration) {
    // Runs on the view manager, so it must notice when the shroud is gone.
    engine::Ref<Shroud> self(this);
    _isInteractable = false;
    _isAnimating = true;
    if (shroudImage) shroudImage->SetEnabled(true);
    if (shroudGroup) {
        shroudGroup->interactable = true;
        shroudGroup->blocksRaycasts = true;
    }
    for (float t = 0; duration > 0 && t < duration;) {
        SetColor(engine::Color::Lerp(engine::Color::Clear(), shroudColor, t / duration));
        t += FrameTime();
        co_await engine::NextFrame();
        if (!self) co_return;
    }
    SetColor(shroudColor);
    _isAnimating = false;
    _isInteractable = true;
}

engine::Routine Shroud::Hide(float duration) {
    engine::Ref<Shroud> self(this);
    _isInteractable = false;
    _isHiding = true;
    // A shroud closed while still fading in fades out from its full colour; both
    // fades then write the image each frame until the fade-in has ended.
    for (float t = 0; duration > 0 && t < duration;) {
        SetColor(engine::Color::Lerp(shroudColor, engine::Color::Clear(), t / duration));
        t += FrameTime();
        co_await engine::NextFrame();
        if (!self) co_return;
    }
    Close();
}

void Shroud::Close() {
    engine::Ref<Shroud> self(this);
    onClosed.Invoke(*this);
    if (self) Destroy();
}

void Shroud::Destroy() {
    engine::Destroy(GetGameObject());
}

}  // namespace ui

FABULA_COMPONENT(ui::Shroud, {
    field("shroudColor", &ui::Shroud::shroudColor);
    field("shroudGroup", &ui::Shroud::shroudGroup);
    field("shroudImage", &ui::Shroud::shroudImage);
});
