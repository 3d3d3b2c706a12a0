/*
 * Draws a two-state switch from one stored flag. A change of state or of the outside picture is
 * stored first and then ends in Refresh, which redraws knob, background and colour from the
 * fields. A press goes through SwapState, which also tells listeners and plays the sound, while
 * SetState only stores and redraws. An outside image takes over the knob's look until it is
 * cleared, which each activation does.
 */
#include "ui/Switcher.h"

#include "core/AudioTypes.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "services/audio/ISoundService.h"

namespace ui {

void Switcher::OnAppInitialized() {
    // The switch's own button flips it.
    if (auto* button = GetComponent<engine::ui::Button>()) button->onClick.AddListener([this] { SwapState(); });
}

void Switcher::OnEnable() {
    // Taken once, while the width kept so far is not above zero, because Refresh may later give
    // the knob an outside image's size. The width serves both axes, so the switch's own knob is
    // drawn square.
    if (_size <= 0 && buttonImage && buttonImage->Rect()) _size = buttonImage->Rect()->Size().x;
    _backgroundImage = GetComponent<engine::ui::Image>();
    if (!notUseDefaultState) SetState(false);
    externalTransform.Reset();
    externalImage.Reset();
    // While an outside image is set, the redraw inside SetState only copies that image, so the
    // switch's own look returns here, after the reset.
    Refresh();
}

void Switcher::SetState(bool state) {
    _state = state;
    Refresh();
}

void Switcher::SwapState() {
    SetState(!_state);
    // The state is stored before listeners run, so State() already agrees with the value they
    // receive.
    onChangeState.Invoke(_state);
    if (_soundService) _soundService->PlaySound(core::SoundType::SwipeWindow, false, false);
}

void Switcher::SetExternal(engine::ui::RectTransform* rectTransform, engine::ui::Image* image) {
    externalTransform = rectTransform;
    externalImage = image;
    Refresh();
}

void Switcher::Refresh() {
    engine::ui::RectTransform* knob = buttonImage ? buttonImage->Rect() : nullptr;
    // An outside image ends the redraw early: position, background and colour stay as last drawn,
    // and a state change made meanwhile shows once the image is cleared.
    if (externalImage) {
        if (!buttonImage) return;
        buttonImage->sprite = externalImage->sprite;
        if (knob && externalImage->Rect()) {
            engine::Vector2 size = externalImage->Rect()->Size();
            knob->SetSizeWithCurrentAnchors(0, size.x);
            knob->SetSizeWithCurrentAnchors(1, size.y);
        }
        return;
    }
    const engine::Ref<engine::ui::RectTransform>& target = _state ? rightTransform : leftTransform;
    if (buttonTransform && target) buttonTransform->SetLocalPosition(target->LocalPosition());
    if (buttonImage) buttonImage->sprite = _state ? handlerOnSprite : handlerOffSprite;
    if (bgImage) bgImage->sprite = _state ? onSprite : offSprite;
    if (knob) {
        knob->SetSizeWithCurrentAnchors(0, _size);
        knob->SetSizeWithCurrentAnchors(1, _size);
    }
    if (useColor && _backgroundImage) _backgroundImage->color = _state ? rightColor : leftColor;
}

}  // namespace ui

FABULA_COMPONENT(ui::Switcher, {
    field("leftTransform", &ui::Switcher::leftTransform);
    field("rightTransform", &ui::Switcher::rightTransform);
    field("buttonTransform", &ui::Switcher::buttonTransform);
    field("externalTransform", &ui::Switcher::externalTransform);
    field("offSprite", &ui::Switcher::offSprite);
    field("onSprite", &ui::Switcher::onSprite);
    field("handlerOffSprite", &ui::Switcher::handlerOffSprite);
    field("handlerOnSprite", &ui::Switcher::handlerOnSprite);
    field("buttonImage", &ui::Switcher::buttonImage);
    field("bgImage", &ui::Switcher::bgImage);
    field("externalImage", &ui::Switcher::externalImage);
    field("notUseDefaultState", &ui::Switcher::notUseDefaultState);
    field("useColor", &ui::Switcher::useColor);
    field("leftColor", &ui::Switcher::leftColor);
    field("rightColor", &ui::Switcher::rightColor);
});

FABULA_INJECTION(ui::Switcher, {
    inject.Base<core::DIBehaviour>();
    inject.Private("_soundService", &ui::Switcher::_soundService);
});
