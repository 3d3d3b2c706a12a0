#pragma once
// A clickable rectangle: raises onClick when pressed and released over it,
// while it and every canvas group above it are interactable. Its target
// graphic is tinted by state (normal, highlighted under a mouse, pressed,
// disabled), cross-fading over fadeDuration seconds of unscaled time.
//
// A button belongs to the first pointer that pressed it: other fingers on it
// are ignored until that one lifts, so two fingers never click twice. It looks
// pressed only while that pointer is over it, and clicks only when released
// over it.
#include <vector>

#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIEvent.h"

namespace engine::ui {

struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor = Color(0.96f, 0.96f, 0.96f, 1);
    Color pressedColor = Color(0.78f, 0.78f, 0.78f, 1);
    Color disabledColor = Color(0.78f, 0.78f, 0.78f, 0.5f);
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;
};

enum class ButtonTransition { None, ColorTint };
enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler,
               public IPointerEnterHandler,
               public IPointerExitHandler {
public:
    bool interactable = true;
    ButtonTransition transition = ButtonTransition::ColorTint;
    Ref<Graphic> targetGraphic;  // the graphic on the same object when unset
    ColorBlock colors;

    UIEvent<> onClick;

    // Own flag and the groups above.
    bool IsInteractable() const;
    SelectionState State() const;
    // Clicks from code, as a player's tap would (ignored when not interactable).
    void Press();

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    Color StateColor(SelectionState state) const;
    void ApplyTint(bool instant);

    static constexpr int NO_POINTER = -1000000;

    bool IsHoveredBy(int pointerId) const;

    int _pressPointer = NO_POINTER;     // the pointer that owns the press
    int _releasedPointer = NO_POINTER;  // the owner that just lifted, for its click
    std::vector<int> _hoveringPointers;
    SelectionState _shownState = SelectionState::Normal;
    Color _fadeFrom = Color::White();
    Color _fadeTo = Color::White();
    float _fadeElapsed = 0;
};

}  // namespace engine::ui
