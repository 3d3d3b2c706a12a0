#pragma once
// Pointer events delivered by the event system, and the handler interfaces a
// component implements to receive them. An event goes to the first object,
// walking up from the one under the pointer, that has an enabled component
// with the handler; every such component on that object receives it.
#include "engine/math/Vector.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

struct PointerEventData {
    int pointerId = 0;
    Vector2 position;              // screen pixels, origin bottom-left, y up
    Vector2 delta;                 // movement since the previous event of this pointer
    Vector2 pressPosition;         // where the press started
    Ref<GameObject> hit;           // top-most raycast target under the pointer
    Ref<GameObject> pressHit;      // what was hit at the press
    Ref<GameObject> pointerPress;  // the object that received the down event
    Ref<GameObject> clickTarget;   // the object that will receive the click
    Ref<GameObject> pointerDrag;   // the object that receives drag events
    bool pressed = false;
    bool dragging = false;
    bool eligibleForClick = false;  // cleared when a drag starts
    bool touch = false;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
// Told at the press when a drag may follow (the list under a pressed button stops coasting).
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

}  // namespace engine::ui
