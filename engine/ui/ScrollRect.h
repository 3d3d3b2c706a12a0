#pragma once
// A scrolling view: dragging moves the content rectangle inside the viewport
// (the scroll view's own rectangle when unset). Released, the content keeps
// its speed and slows down (inertia); beyond the edges it is pulled back
// (Elastic, with rubber-banding while dragged) or stopped (Clamped).
// Put a RectMask on the viewport to clip the content.
//
// One pointer drags the content at a time; other fingers on the list wait.
// When the dragging finger lifts, a waiting finger that is still dragging
// takes over from where it is, so the content does not jump.
#include <vector>

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEvent.h"

namespace engine::ui {

enum class MovementType { Unrestricted, Elastic, Clamped };

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds to settle back
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of the speed kept after one second

    UIEvent<Vector2> onValueChanged;  // the normalized position

    Vector2 Velocity() const { return _velocity; }
    void SetVelocity(Vector2 v) { _velocity = v; }
    void StopMovement() { _velocity = {}; }
    bool Dragging() const { return _dragging; }

    // 0..1 per axis: 0 shows the content's left / bottom edge, 1 its right / top edge.
    Vector2 NormalizedPosition();
    void SetNormalizedPosition(Vector2 position);
    float HorizontalNormalizedPosition() { return NormalizedPosition().x; }
    float VerticalNormalizedPosition() { return NormalizedPosition().y; }

    // How far the content must move to sit inside the bounds (zero when it does).
    Vector2 BoundsOffset(Vector2 delta = {});

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

protected:
    void LateUpdate() override;

private:
    RectTransform* View() const;
    // Content and view bounds in the viewport's local space.
    bool Bounds(engine::Rect& view, engine::Rect& contentBounds) const;
    bool LocalPointer(const PointerEventData& e, Vector2& local) const;
    void SetContentPosition(Vector2 position);

    static constexpr int NO_POINTER = -1000000;

    struct WaitingPointer {
        int pointerId;
        Vector2 position;  // screen pixels, latest seen
    };
    void StartDragFrom(int pointerId, Vector2 screenPosition);

    bool _dragging = false;
    int _dragPointer = NO_POINTER;
    std::vector<WaitingPointer> _waiting;
    Vector2 _pointerStart;
    Vector2 _contentStart;
    Vector2 _velocity;
    Vector2 _previousPosition;
    Vector2 _lastNormalized{-1, -1};
};

}  // namespace engine::ui
