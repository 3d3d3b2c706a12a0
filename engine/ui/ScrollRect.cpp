/*
 * Turns pointer drags and per-frame physics into positions for the content rectangle and reports
 * scrolling as a normalized 0..1 position. Drag events place the content relative to where the
 * drag began, while LateUpdate measures its speed during a drag and glides, springs or clamps it
 * once released. All edge handling goes through BoundsOffset, which works on Bounds, the content's
 * box in the viewport's local space. Moves made here end in SetContentPosition, which leaves a
 * disabled axis alone. LateUpdate also compares the normalized position with the last one
 * reported, so listeners hear of a change at most once per update, whatever caused it.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/runtime/Engine.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

namespace {

// Displacement shown for a drag past the edge: it grows ever more slowly and stays below viewSize.
// With a 200 unit view, pulling 100 too far gives 0.55 * 100 / 200 = 0.275, and (1 - 1 / 1.275) *
// 200 is about 43. The sign of the input is kept.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return overStretching;
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * (overStretching < 0 ? -1.f : 1.f);
}

// Critically damped spring towards target, reaching it in about smoothTime.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * dt;
    float exp = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // Never overshoot.
    if ((target - current > 0) == (output > target)) {
        // Both sides of the test agree when the step passed or landed on the target, so the value
        // is pinned there and the spring carries no speed onwards.
        output = target;
        velocity = dt > 0 ? (output - target) / dt : 0;
    }
    return output;
}

float Axis(Vector2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}
void SetAxis(Vector2& v, int axis, float value) {
    (axis == 0 ? v.x : v.y) = value;
}

}  // namespace

RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.Get()) return v;
    return RectTransform::Of(GetTransform());
}

// False when there is no view or content; callers that dereference content afterwards rely on this
// check.
bool ScrollRect::Bounds(engine::Rect& view, engine::Rect& contentBounds) const {
    RectTransform* v = View();
    RectTransform* c = content.Get();
    if (!v || !c) return false;
    view = v->GetRect();
    Vector3 corners[4];
    c->GetWorldCorners(corners);
    Vector2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    // Starting from inverted extremes lets the first corner set both limits. The result is an
    // axis-aligned box, so rotated content counts with its enclosing box.
    Vector2 hi{-lo.x, -lo.y};
    for (const Vector3& corner : corners) {
        Vector2 p = v->InverseTransformPoint(corner).xy();
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    contentBounds = engine::Rect::MinMax(lo, hi);
    return true;
}

// The delta asks about a move not made yet: the bounds are measured where the content is now and
// shifted by it. Disabled axes and Unrestricted movement give zero.
Vector2 ScrollRect::BoundsOffset(Vector2 delta) {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    engine::Rect view, bounds;
    if (!Bounds(view, bounds)) return offset;
    Vector2 pivot = content->Pivot();
    for (int axis = 0; axis < 2; ++axis) {
        if (!(axis == 0 ? horizontal : vertical)) continue;
        float viewMin = Axis(view.Min(), axis), viewMax = Axis(view.Max(), axis);
        float min = Axis(bounds.Min(), axis) + Axis(delta, axis);
        float max = Axis(bounds.Max(), axis) + Axis(delta, axis);
        // Content smaller than the view is held as if it filled the view around its pivot.
        float excess = (viewMax - viewMin) - (max - min);
        // With a view of 0..100, content at 10..70 and pivot 0.5, the excess of 40 widens it to
        // -10..90. The offset is then 10, which centres the content at 20..80. With pivot 0 the
        // offset would be -10, aligning it to the low edge.
        if (excess > 0) {
            min -= excess * Axis(pivot, axis);
            max += excess * (1 - Axis(pivot, axis));
        }
        // A negative minOffset is a gap at the low edge, a positive maxOffset one at the high
        // edge. After the widening the content is at least as large as the view, so both cannot
        // occur at once. The tolerance keeps rounding noise from counting as a gap.
        float minOffset = viewMin - min, maxOffset = viewMax - max;
        if (minOffset < -0.001f)
            SetAxis(offset, axis, minOffset);
        else if (maxOffset > 0.001f)
            SetAxis(offset, axis, maxOffset);
    }
    return offset;
}

void ScrollRect::SetContentPosition(Vector2 position) {
    RectTransform* c = content.Get();
    if (!c) return;
    if (!horizontal) position.x = c->AnchoredPosition().x;
    if (!vertical) position.y = c->AnchoredPosition().y;
    if (position != c->AnchoredPosition()) c->SetAnchoredPosition(position);
}

bool ScrollRect::LocalPointer(const PointerEventData& e, Vector2& local) const {
    return ScreenPointToLocalPointInRectangle(View(), e.position, nullptr, local);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    // A second finger landing on a list being dragged must not stop it.
    if (!_dragging) _velocity = {};
}

// Records the pointer and content positions that OnDrag measures from. If the pointer cannot be
// mapped into the view, no drag is started.
void ScrollRect::StartDragFrom(int pointerId, Vector2 screenPosition) {
    PointerEventData at;
    at.position = screenPosition;
    if (!content || !LocalPointer(at, _pointerStart)) return;
    _contentStart = content->AnchoredPosition();
    _dragPointer = pointerId;
    _dragging = true;
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (_dragging && e.pointerId != _dragPointer) {
        _waiting.push_back({e.pointerId, e.position});
        return;
    }
    // From the press, not from where the drag threshold was crossed: the content stays under the finger.
    StartDragFrom(e.pointerId, e.pressPosition);
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (_dragging && e.pointerId != _dragPointer) {
        for (WaitingPointer& w : _waiting)
            if (w.pointerId == e.pointerId) w.position = e.position;
        // A waiting finger only updates its stored position, which OnEndDrag uses when that finger
        // takes over.
        return;
    }
    Vector2 local;
    if (!_dragging || !content || !LocalPointer(e, local)) return;
    // Computed from the start of the drag, not from the last event, so rounding does not build up
    // and a pull past the edge can be retraced exactly.
    Vector2 position = _contentStart + (local - _pointerStart);
    Vector2 offset = BoundsOffset(position - content->AnchoredPosition());
    // This puts the content exactly at the edge, which is the final answer for Clamped. Elastic
    // then lets it out again by the reduced rubber-band distance.
    position += offset;
    if (movementType == MovementType::Elastic) {
        engine::Rect view, bounds;
        Bounds(view, bounds);
        for (int axis = 0; axis < 2; ++axis)
            if (Axis(offset, axis) != 0)
                SetAxis(position, axis,
                        Axis(position, axis) - RubberDelta(Axis(offset, axis), Axis(view.Size(), axis)));
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.pointerId != _dragPointer) {
        std::erase_if(_waiting, [&e](const WaitingPointer& w) { return w.pointerId == e.pointerId; });
        return;
    }
    // Must be cleared before the handover, since StartDragFrom may fail and would otherwise leave
    // a drag running with no pointer.
    _dragging = false;
    _dragPointer = NO_POINTER;
    if (_waiting.empty()) return;
    // The next finger carries on from where it is now, not from where it pressed.
    WaitingPointer next = _waiting.front();
    _waiting.erase(_waiting.begin());
    StartDragFrom(next.pointerId, next.position);
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.Get();
    if (!c) return;
    float dt = Engine::Current().GetTime().UnscaledDeltaTime();
    Vector2 offset = BoundsOffset();
    // A nonzero offset keeps this block running without any speed, so content left outside the
    // edges still returns.
    if (!_dragging && dt > 0 && (offset != Vector2{} || _velocity != Vector2{})) {
        Vector2 position = c->AnchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            float v = Axis(_velocity, axis);
            float p = Axis(position, axis);
            if (movementType == MovementType::Elastic && Axis(offset, axis) != 0) {
                // The spring aims at the in-bounds position and continues from the current speed,
                // so a flick past the edge slows and turns back smoothly.
                p = SmoothDamp(p, p + Axis(offset, axis), v, elasticity, dt);
                if (std::fabs(v) < 1) v = 0;
            } else if (inertia) {
                // Raising the rate to dt makes the slowdown independent of frame rate. At 0.135
                // and 60 updates a second, each keeps about 0.967 of the speed; 1000 units a
                // second drops below 1 after roughly 3.5 seconds.
                v *= std::pow(decelerationRate, dt);
                // Exponential decay does not reach zero by itself, so a crawl below one unit per
                // second is ended here.
                if (std::fabs(v) < 1) v = 0;
                p += v * dt;
            } else {
                v = 0;
            }
            SetAxis(_velocity, axis, v);
            SetAxis(position, axis, p);
        }
        if (movementType == MovementType::Clamped) {
            // Checks the new position before it is applied. Speed is dropped only on the axis that
            // hit an edge, so the other keeps gliding.
            Vector2 clampOffset = BoundsOffset(position - c->AnchoredPosition());
            position += clampOffset;
            if (clampOffset.x != 0) _velocity.x = 0;
            if (clampOffset.y != 0) _velocity.y = 0;
        }
        SetContentPosition(position);
    }
    if (_dragging && inertia && dt > 0) {
        Vector2 measured = (c->AnchoredPosition() - _previousPosition) / dt;
        // Blending evens out jittery pointer input: at 60 updates a second the velocity moves a
        // sixth of the way to the measured one, and from 0.1 seconds per update it is replaced.
        // The value left at release starts the glide.
        _velocity = Vector2::Lerp(_velocity, measured, std::min(1.f, dt * 10));
    }
    if (!horizontal) _velocity.x = 0;
    if (!vertical) _velocity.y = 0;
    // Stored on idle frames too, so the first measurement of a new drag covers one frame only.
    _previousPosition = c->AnchoredPosition();
    Vector2 normalized = NormalizedPosition();
    if (normalized != _lastNormalized) {
        // Stored before the listeners run, so a listener that moves the content is reported on the
        // next update. The initial -1, -1 lies outside the normal range, so the first in-range
        // position is reported as well.
        _lastNormalized = normalized;
        onValueChanged.Invoke(normalized);
    }
}

Vector2 ScrollRect::NormalizedPosition() {
    engine::Rect view, bounds;
    if (!Bounds(view, bounds)) return {};
    Vector2 out;
    for (int axis = 0; axis < 2; ++axis) {
        float contentSize = Axis(bounds.Size(), axis), viewSize = Axis(view.Size(), axis);
        float contentMin = Axis(bounds.Min(), axis), viewMin = Axis(view.Min(), axis);
        // Content that fits has nothing to scroll, and this branch also avoids dividing by zero
        // when the sizes are equal.
        if (contentSize <= viewSize)
            SetAxis(out, axis, viewMin > contentMin ? 1.f : 0.f);
        else
            SetAxis(out, axis, (viewMin - contentMin) / (contentSize - viewSize));
    }
    return out;
}

// Inverse of NormalizedPosition for content larger than the view. With 300 units of content in a
// view of 0..100, 0.25 puts the content's low edge at 0 - 0.25 * 200 = -50. The input is not
// clamped: a value outside 0..1 goes past the edge, and LateUpdate brings it back unless movement
// is Unrestricted.
void ScrollRect::SetNormalizedPosition(Vector2 normalized) {
    engine::Rect view, bounds;
    if (!Bounds(view, bounds)) return;
    Vector2 position = content->AnchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
        float hidden = Axis(bounds.Size(), axis) - Axis(view.Size(), axis);
        float desiredMin = Axis(view.Min(), axis) - Axis(normalized, axis) * hidden;
        SetAxis(position, axis, Axis(position, axis) + desiredMin - Axis(bounds.Min(), axis));
    }
    SetContentPosition(position);
    // Without this, an earlier flick would carry the content away from the position just set.
    _velocity = {};
}

}  // namespace engine::ui

FABULA_ENUM(engine::ui::MovementType, {{"Unrestricted", engine::ui::MovementType::Unrestricted},
                                       {"Elastic", engine::ui::MovementType::Elastic},
                                       {"Clamped", engine::ui::MovementType::Clamped}});

// The range on decelerationRate matters to LateUpdate: above 1 the content would speed up after
// release, and at exactly 1 it would not slow down.
FABULA_COMPONENT(engine::ui::ScrollRect, {
    field("content", &engine::ui::ScrollRect::content);
    field("viewport", &engine::ui::ScrollRect::viewport);
    field("horizontal", &engine::ui::ScrollRect::horizontal);
    field("vertical", &engine::ui::ScrollRect::vertical);
    field("movementType", &engine::ui::ScrollRect::movementType);
    field("elasticity", &engine::ui::ScrollRect::elasticity).Range(0, 60);
    field("inertia", &engine::ui::ScrollRect::inertia);
    field("decelerationRate", &engine::ui::ScrollRect::decelerationRate).Range(0, 1);
});
