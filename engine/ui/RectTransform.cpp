/*
 * Turns anchors, pivot, size delta and anchored position into a local rectangle and a local
 * position. The setters store their values and call ApplyLayout, which works from the parent's
 * stored rectangle, so parents must be up to date before their children. OnTransformChanged goes
 * the other way, and _applying keeps the two from feeding each other. Changes advance
 * SceneVersion, which LayoutRebuilder compares to decide whether a pass can be skipped.
 */
#include "engine/ui/RectTransform.h"

#include <optional>

#include "engine/resources/TypeRegistry.h"
#include "engine/scene/SceneVersion.h"

namespace engine::ui {

void RectTransform::SetAnchorMin(Vector2 v) {
    // Setting an equal value leaves the version alone, so repeating it does not unsettle a
    // finished layout. ApplyLayout still runs, and advances the version itself if the rectangle or
    // position comes out different.
    if (v != _anchorMin) SceneVersion::Advance();
    _anchorMin = v;
    ApplyLayout(true);
}

void RectTransform::SetAnchorMax(Vector2 v) {
    if (v != _anchorMax) SceneVersion::Advance();
    _anchorMax = v;
    ApplyLayout(true);
}

void RectTransform::SetPivot(Vector2 v) {
    if (v != _pivot) SceneVersion::Advance();
    _pivot = v;
    ApplyLayout(true);
}

void RectTransform::SetSizeDelta(Vector2 v) {
    if (v != _sizeDelta) SceneVersion::Advance();
    _sizeDelta = v;
    ApplyLayout(true);
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    if (v != _anchoredPosition) SceneVersion::Advance();
    _anchoredPosition = v;
    // No forced recursion: children depend on this rectangle relative to its pivot, which a move
    // does not alter.
    ApplyLayout(false);
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    if (min != _anchorMin || max != _anchorMax) SceneVersion::Advance();
    _anchorMin = min;
    _anchorMax = max;
    ApplyLayout(true);
}

// Solves the size formula of ApplyLayout for the size delta. In a parent 400 wide with anchors at
// 0.25 and 0.75, a size of 300 gives 300 - 200 = 100. The version advances even if the size was
// already right, so a caller that runs in every pass has to compare first for its tree to settle.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    Rect parent = ParentRect();
    if (axis == 0)
        _sizeDelta.x = size - parent.width * (_anchorMax.x - _anchorMin.x);
    else
        _sizeDelta.y = size - parent.height * (_anchorMax.y - _anchorMin.y);
    SceneVersion::Advance();
    ApplyLayout(true);
}

Rect RectTransform::ParentRect() const {
    if (const RectTransform* parent = Of(Parent())) return parent->_rect;
    return {};
}

Rect RectTransform::GetRect() const {
    return _rect;
}

// The point between the anchors at the pivot's fraction. For a parent from x = -200 to 200 and
// anchors at 0.25 and 0.75, the anchors lie at -100 and 100; a pivot of 0.5 gives 0, a pivot of 0
// gives -100.
Vector2 RectTransform::AnchorReference(const Rect& parentRect) const {
    Vector2 lo{parentRect.x + parentRect.width * _anchorMin.x, parentRect.y + parentRect.height * _anchorMin.y};
    Vector2 hi{parentRect.x + parentRect.width * _anchorMax.x, parentRect.y + parentRect.height * _anchorMax.y};
    return {lo.x + (hi.x - lo.x) * _pivot.x, lo.y + (hi.y - lo.y) * _pivot.y};
}

void RectTransform::ApplyLayout(bool recurse) {
    // Lets OnTransformChanged tell a new parent from a direct move.
    _parentSeen = Parent();
    Rect parent = ParentRect();
    Vector2 size{parent.width * (_anchorMax.x - _anchorMin.x) + _sizeDelta.x,
                 parent.height * (_anchorMax.y - _anchorMin.y) + _sizeDelta.y};
    Rect previous = _rect;
    // The pivot is the local origin: a width of 100 with pivot 0.25 spans -25 to 75.
    _rect = Rect(-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y);
    if (!(previous == _rect)) SceneVersion::Advance();
    Vector2 position = AnchorReference(parent) + _anchoredPosition;
    Vector3 local = LocalPosition();
    if (local.x != position.x || local.y != position.y) {
        SceneVersion::Advance();
        // While this is set OnTransformChanged returns at once, so a position derived from the
        // anchored position is not read back into it.
        _applying = true;
        SetLocalPosition({position.x, position.y, local.z});
        _applying = false;
    }
    if (recurse || !(previous == _rect)) PropagateToChildren();
}

void RectTransform::PropagateToChildren() {
    // A plain transform ends the walk. Rectangles below it have an empty parent rectangle, which
    // no change here can affect.
    for (Transform* child : Children())
        if (RectTransform* rect = Of(child)) rect->ApplyLayout(true);
}

void RectTransform::RecalculateLayout() {
    ApplyLayout(true);
}

void RectTransform::OnTransformChanged() {
    if (_applying) return;
    if (Parent() != _parentSeen) {
        // A new parent: keep the layout values, place the object by them.
        _parentSeen = Parent();
        ApplyLayout(true);
        return;
    }
    // Moved directly (a tween, a drag): the anchored position follows the local position.
    Vector2 reference = AnchorReference(ParentRect());
    Vector3 local = LocalPosition();
    // The inverse of the position step in ApplyLayout: a local x of 30 with the reference at -100
    // gives 130. The size stays as it is, so the children need no update.
    const Vector2 anchored{local.x - reference.x, local.y - reference.y};
    if (anchored != _anchoredPosition) SceneVersion::Advance();
    _anchoredPosition = anchored;
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
    const Matrix4x4& m = LocalToWorldMatrix();
    out[0] = m.MultiplyPoint3x4({_rect.x, _rect.y, 0});
    out[1] = m.MultiplyPoint3x4({_rect.x, _rect.y + _rect.height, 0});
    out[2] = m.MultiplyPoint3x4({_rect.x + _rect.width, _rect.y + _rect.height, 0});
    out[3] = m.MultiplyPoint3x4({_rect.x + _rect.width, _rect.y, 0});
}

bool RectTransform::ContainsWorldPoint(Vector3 world) const {
    // A rectangle scaled to zero (a hidden panel) covers no point: its matrix
    // has no inverse, and mapping through a zero matrix would put every point
    // at the pivot, inside the rectangle.
    std::optional<Matrix4x4> toLocal = LocalToWorldMatrix().TryInverse();
    if (!toLocal) return false;
    Vector3 local = toLocal->MultiplyPoint(world);
    // Depth is ignored and the edges count as inside, so a point on the common edge of two
    // touching rectangles lies in both.
    return local.x >= _rect.x && local.x <= _rect.x + _rect.width && local.y >= _rect.y &&
           local.y <= _rect.y + _rect.height;
}

}  // namespace engine::ui

// Bound to the setters, not the fields, so a value set by name also updates the rectangle and its
// children.
FABULA_COMPONENT(engine::ui::RectTransform, {
    field.Base<engine::Transform>();
    field.Property("anchorMin", &engine::ui::RectTransform::SetAnchorMin);
    field.Property("anchorMax", &engine::ui::RectTransform::SetAnchorMax);
    field.Property("pivot", &engine::ui::RectTransform::SetPivot);
    field.Property("sizeDelta", &engine::ui::RectTransform::SetSizeDelta);
    field.Property("anchoredPosition", &engine::ui::RectTransform::SetAnchoredPosition);
});
