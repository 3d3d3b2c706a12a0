#pragma once
// Places the active children of its rectangle in a row, a column or a grid,
// inside the padding, with spacing between them, aligned by childAlignment.
// With childControlWidth/Height the group sets the children's sizes (the
// cross axis fills the space; along the main axis children share it when
// childForceExpand is set, else keep their own size). Layout runs in
// LateUpdate and on Rebuild(). Children are anchored at the group's top-left.
#include <vector>

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextAnchor.h"

namespace engine::ui {

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public Component {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    // Grow the group's own rectangle along the main axis to fit the children
    // (a scroll list's content).
    bool fitContent = false;

    // Lays the children out now.
    virtual void Rebuild() = 0;

protected:
    void LateUpdate() override { Rebuild(); }
    void OnEnable() override { Rebuild(); }
    RectTransform* Rect() const { return dynamic_cast<RectTransform*>(GetTransform()); }
    // The active child rectangles, in a vector reused from one layout to the next.
    const std::vector<RectTransform*>& LayoutChildren();
    // Puts a child's rectangle at (x, y) from the group's top-left, size w x h.
    static void Place(RectTransform* child, float x, float y, float w, float h);

private:
    std::vector<RectTransform*> _children;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;

    void Rebuild() override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : _vertical(vertical) {}

private:
    bool _vertical;
    std::vector<Vector2> _sizes;  // per child: main, cross
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

class GridLayoutGroup : public LayoutGroup {
public:
    Vector2 cellSize{100, 100};
    Vector2 spacing;
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;

    void Rebuild() override;
};

}  // namespace engine::ui
