/*
 * Turns pointer events into clicks and a state tint. The handlers record which pointers hover,
 * which one holds the press and which has just let go; State derives the look from those on
 * demand, and Update compares it with the last shown state to start and advance a fade. A pointer
 * click needs down, up and click from the same pointer in that order, and Press checks
 * interactability at the end, so a button disabled in mid-press does not fire.
 */
#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/runtime/Engine.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/ui/CanvasGroup.h"

namespace engine::ui {

bool Button::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && CanvasGroup::GroupsAllowInteraction(GetGameObject());
}

// Disabled wins over the rest. While a press is held only its own pointer counts: once that is
// dragged off, the button shows Normal even if another pointer hovers.
SelectionState Button::State() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (_pressPointer != NO_POINTER && IsHoveredBy(_pressPointer)) return SelectionState::Pressed;
    if (_pressPointer == NO_POINTER && !_hoveringPointers.empty()) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

bool Button::IsHoveredBy(int pointerId) const {
    return std::find(_hoveringPointers.begin(), _hoveringPointers.end(), pointerId) != _hoveringPointers.end();
}

void Button::Press() {
    if (IsInteractable()) onClick.Invoke();
}

void Button::OnPointerDown(PointerEventData& e) {
    if (_pressPointer != NO_POINTER) return;  // another finger holds it
    _pressPointer = e.pointerId;
    // Drops a release still waiting for its click, so that it cannot fire during the new press.
    _releasedPointer = NO_POINTER;
    // The pointer that presses is over the button, whether or not it hovered first (a touch).
    if (!IsHoveredBy(e.pointerId)) _hoveringPointers.push_back(e.pointerId);
}
void Button::OnPointerUp(PointerEventData& e) {
    if (e.pointerId != _pressPointer) return;
    _pressPointer = NO_POINTER;
    _releasedPointer = e.pointerId;
}
void Button::OnPointerClick(PointerEventData& e) {
    if (e.pointerId != _releasedPointer) return;
    // Cleared before Press, so one release gives at most one click.
    _releasedPointer = NO_POINTER;
    Press();
}
void Button::OnPointerEnter(PointerEventData& e) {
    if (!IsHoveredBy(e.pointerId)) _hoveringPointers.push_back(e.pointerId);
}
void Button::OnPointerExit(PointerEventData& e) {
    std::erase(_hoveringPointers, e.pointerId);
}

void Button::Awake() {
    if (!targetGraphic.WasAssigned()) targetGraphic = GetComponent<Graphic>();
}

void Button::OnEnable() {
    // ApplyTint reads _shownState, so it is set first.
    _shownState = State();
    ApplyTint(true);
}

// Forgets the pointers so that the button does not come back pressed or highlighted by old ones.
void Button::OnDisable() {
    _pressPointer = NO_POINTER;
    _releasedPointer = NO_POINTER;
    _hoveringPointers.clear();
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
    // A fade begins at the tint now on the graphic, so a state change in mid-fade carries on
    // without a jump.
    _fadeFrom = instant ? StateColor(_shownState) : g->Tint();
    _fadeTo = StateColor(_shownState);
    _fadeElapsed = 0;
    if (instant || colors.fadeDuration <= 0) {
        // Equal ends mark the fade as finished, which Update tests.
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
    // With a duration of 0.1, 0.05 seconds elapsed gives t = 0.5; a duration set to zero in
    // mid-fade finishes at once.
    float t = colors.fadeDuration > 0 ? _fadeElapsed / colors.fadeDuration : 1;
    g->SetTint(Color::Lerp(_fadeFrom, _fadeTo, t));
    if (t >= 1) _fadeFrom = _fadeTo;
}

}  // namespace engine::ui

// A fadeDuration of 0 is within range, so the fade code has to test for it before dividing.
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
