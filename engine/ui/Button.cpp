#include "engine/ui/Button.h"

#include "engine/runtime/Engine.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/ui/CanvasGroup.h"

namespace engine::ui {

bool Button::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && CanvasGroup::GroupsAllowInteraction(GetGameObject());
}

SelectionState Button::State() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (_pressed) return SelectionState::Pressed;
    if (_hovered) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Button::Press() {
    if (IsInteractable()) onClick.Invoke();
}

void Button::OnPointerDown(PointerEventData&) {
    _pressed = true;
}
void Button::OnPointerUp(PointerEventData&) {
    _pressed = false;
}
void Button::OnPointerClick(PointerEventData&) {
    Press();
}
void Button::OnPointerEnter(PointerEventData&) {
    _hovered = true;
}
void Button::OnPointerExit(PointerEventData&) {
    _hovered = false;
}

void Button::Awake() {
    if (!targetGraphic.WasAssigned()) targetGraphic = GetComponent<Graphic>();
}

void Button::OnEnable() {
    _shownState = State();
    ApplyTint(true);
}

void Button::OnDisable() {
    _pressed = false;
    _hovered = false;
    if (Graphic* g = targetGraphic.Get()) g->SetTint(Color::White());
}

Color Button::StateColor(SelectionState state) const {
    Color c = colors.normalColor;
    switch (state) {
        case SelectionState::Normal:
            c = colors.normalColor;
            break;
        case SelectionState::Highlighted:
            c = colors.highlightedColor;
            break;
        case SelectionState::Pressed:
            c = colors.pressedColor;
            break;
        case SelectionState::Disabled:
            c = colors.disabledColor;
            break;
    }
    return c * colors.colorMultiplier;
}

void Button::ApplyTint(bool instant) {
    Graphic* g = targetGraphic.Get();
    if (!g || transition != ButtonTransition::ColorTint) return;
    _fadeFrom = instant ? StateColor(_shownState) : g->Tint();
    _fadeTo = StateColor(_shownState);
    _fadeElapsed = 0;
    if (instant || colors.fadeDuration <= 0) {
        _fadeFrom = _fadeTo;
        g->SetTint(_fadeTo);
    }
}

void Button::Update() {
    SelectionState state = State();
    if (state != _shownState) {
        _shownState = state;
        ApplyTint(false);
    }
    Graphic* g = targetGraphic.Get();
    if (!g || transition != ButtonTransition::ColorTint || _fadeFrom == _fadeTo) return;
    _fadeElapsed += Engine::Current().GetTime().UnscaledDeltaTime();
    float t = colors.fadeDuration > 0 ? _fadeElapsed / colors.fadeDuration : 1;
    g->SetTint(Color::Lerp(_fadeFrom, _fadeTo, t));
    if (t >= 1) _fadeFrom = _fadeTo;
}

}  // namespace engine::ui

FABULA_RECORD(engine::ui::ColorBlock, {
    field("normalColor", &engine::ui::ColorBlock::normalColor);
    field("highlightedColor", &engine::ui::ColorBlock::highlightedColor);
    field("pressedColor", &engine::ui::ColorBlock::pressedColor);
    field("disabledColor", &engine::ui::ColorBlock::disabledColor);
    field("colorMultiplier", &engine::ui::ColorBlock::colorMultiplier).Range(1, 5);
    field("fadeDuration", &engine::ui::ColorBlock::fadeDuration).Range(0, 60);
});
FABULA_ENUM(engine::ui::ButtonTransition,
            {{"None", engine::ui::ButtonTransition::None}, {"ColorTint", engine::ui::ButtonTransition::ColorTint}});

FABULA_COMPONENT(engine::ui::Button, {
    field("interactable", &engine::ui::Button::interactable);
    field("transition", &engine::ui::Button::transition);
    field("targetGraphic", &engine::ui::Button::targetGraphic);
    field("colors", &engine::ui::Button::colors);
});
