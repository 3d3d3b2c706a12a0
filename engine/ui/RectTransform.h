#pragma once
// A transform that lays its object out as a rectangle inside its parent's
// rectangle. The anchors are fractions of the parent rectangle (0,0 is its
// bottom-left, 1,1 its top-right); the pivot is a fraction of this rectangle;
// the anchored position is the pivot's offset from the anchor reference point;
// the size delta is the size beyond the distance between the anchors.
// Canvas space is y-up. The anchored position and size are the truth: when the
// parent's rectangle changes, the local position is recomputed from them;
// when someone moves the local position directly, the anchored position follows.
#include <cstdint>

#include "engine/math/Rect.h"
#include "engine/math/Vector.h"
#include "engine/scene/Transform.h"

namespace engine::ui {

// What a layout pass measured of a rectangle, kept on it for the rest of
// that pass so that groups read their children's sizes without asking every
// component again (see LayoutRebuilder and LayoutUtility).
struct LayoutMeasure {
    uint64_t pass = 0;  // the pass these values belong to; 0: none
    bool ignore = false;
    bool measured[2] = {};
    int fit[2] = {};  // what a ContentSizeFitter on the object does per axis (FitMode)
    float min[2] = {};
    float preferred[2] = {};
    float flexible[2] = {};
};

class RectTransform : public Transform {
public:
    // The transform as a rectangle, or null when it is a plain transform.
    static RectTransform* Of(Transform* transform) {
        return transform && transform->IsRectTransform() ? static_cast<RectTransform*>(transform) : nullptr;
    }
    static const RectTransform* Of(const Transform* transform) {
        return transform && transform->IsRectTransform() ? static_cast<const RectTransform*>(transform) : nullptr;
    }
    bool IsRectTransform() const override { return true; }

    LayoutMeasure& Measured() const { return _measured; }

    Vector2 AnchorMin() const { return _anchorMin; }
    void SetAnchorMin(Vector2 v);
    Vector2 AnchorMax() const { return _anchorMax; }
    void SetAnchorMax(Vector2 v);
    Vector2 Pivot() const { return _pivot; }
    void SetPivot(Vector2 v);
    Vector2 SizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(Vector2 v);
    Vector2 AnchoredPosition() const { return _anchoredPosition; }
    void SetAnchoredPosition(Vector2 v);
    // Sets the size along one axis without touching the anchors (0 = x, 1 = y).
    void SetSizeWithCurrentAnchors(int axis, float size);
    // Anchors and pivot to the same point, keeping nothing else.
    void SetAnchors(Vector2 min, Vector2 max);

    // The rectangle in local space (relative to the pivot).
    Rect GetRect() const;
    Vector2 Size() const { return GetRect().Size(); }
    // The four corners in world space: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector3 out[4]) const;
    // Whether a world-space point lies inside the rectangle (rotation and scale honoured).
    bool ContainsWorldPoint(Vector3 world) const;

    // Recomputes this rectangle and every descendant's from the parent rectangle.
    void RecalculateLayout();

    // The parent's local rectangle, or an empty one at the origin when the
    // parent is not a rectangle.
    Rect ParentRect() const;

protected:
    void OnTransformChanged() override;

private:
    Vector2 AnchorReference(const Rect& parentRect) const;
    void ApplyLayout(bool recurse);
    void PropagateToChildren();

    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _sizeDelta{100, 100};
    Vector2 _anchoredPosition;
    Rect _rect{-50, -50, 100, 100};
    Transform* _parentSeen = nullptr;
    mutable LayoutMeasure _measured;
    bool _applying = false;
};

}  // namespace engine::ui
