#pragma once
// Places the active children of its rectangle in a row, a column or a grid,
// inside the padding, with spacing between them, aligned by childAlignment.
// Children are anchored at the group's top-left. A child with a
// LayoutElement that ignores layout is left where it is.
//
// Row and column (HorizontalLayoutGroup, VerticalLayoutGroup), per axis:
// - childControlWidth / childControlHeight: the group sets the children's
//   sizes from what they report (minimum, preferred, flexible; see
//   LayoutElement). Along the row, when the space is short children shrink
//   from preferred towards minimum; when there is more, flexible children
//   share the rest by weight. Across, a child fills the row if it is
//   flexible, else takes its preferred size (never beyond the row).
//   Without control a child keeps its own size, which counts as its
//   minimum and preferred.
// - childForceExpandWidth / childForceExpandHeight: every child counts as
//   flexible (weight at least 1), so the whole row is used. With control the
//   children grow to fill it; without, each keeps its size and stands
//   aligned in an equal share of the row (spread out).
//
// The group reports its own sizes (the children's plus padding and
// spacing), so groups nest and a ContentSizeFitter on the group's object
// can size it to its content. fitContent is the same as such a fitter with
// the preferred size along the group's axis (a scroll list's content).
//
// Layout runs in the canvas's layout pass (LayoutRebuilder), not per group;
// Rebuild() runs a pass over the group's subtree at once.
#include <cstdint>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextAnchor.h"

namespace engine::ui {

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;

    float Along(int axis) const { return axis == 0 ? left + right : top + bottom; }
    // The padding a child's position starts from on the axis (left, or top).
    float Start(int axis) const { return axis == 0 ? left : top; }
    bool operator==(const RectOffset&) const = default;
};

class LayoutGroup : public Component, public ILayoutElement, public ILayoutController {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    // Grow the group's own rectangle along its axis to its preferred size.
    bool fitContent = false;

    // Lays out the group's subtree now.
    void Rebuild();

    float MinSize(int axis) const override { return _min[axis]; }
    float PreferredSize(int axis) const override { return _preferred[axis]; }
    float FlexibleSize(int axis) const override { return _flexible[axis]; }
    bool LayoutFieldsChanged() const override;

protected:
    bool WantsFrameUpdates() const override { return false; }
    RectTransform* Rect() const { return RectTransform::Of(GetTransform()); }
    // Keeps the fields as this pass reads them (each group, at the start of its width layout).
    virtual void RememberFields();
    // The active children that take part, in a vector reused from one layout to the next.
    const std::vector<RectTransform*>& LayoutChildren();
    // Sets a child's size and its position from the group's top-left (x right, y down) on one axis.
    static void SetChildAlongAxis(RectTransform* child, int axis, float position, float size);
    void SetTotals(int axis, float min, float preferred, float flexible);
    // fitContent: the group's own size along its axis, before it places its children.
    void FitOwnSize(int axis);
    float Alignment(int axis) const {
        return axis == 0 ? AnchorFractionX(childAlignment) : AnchorFractionY(childAlignment);
    }

private:
    struct GroupFields {
        RectOffset padding;
        TextAnchor childAlignment = TextAnchor::UpperLeft;
        bool fitContent = false;
        bool operator==(const GroupFields&) const = default;
    };
    GroupFields SharedFields() const { return {padding, childAlignment, fitContent}; }

    GroupFields _seenShared;
    std::vector<RectTransform*> _children;
    uint64_t _childrenPass = 0;
    float _min[2] = {};
    float _preferred[2] = {};
    float _flexible[2] = {};
    LayoutRebuilder _rebuilder;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;

    void CalculateLayoutInput(int axis) override;
    void SetLayout(int axis) override;
    int OwnSizeMode(int axis) const override;
    bool LayoutFieldsChanged() const override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : _vertical(vertical) {}
    void RememberFields() override;

private:
    struct Fields {
        float spacing = 0;
        bool controlWidth = false, controlHeight = false, expandWidth = false, expandHeight = false;
        bool operator==(const Fields&) const = default;
    };
    Fields OwnFields() const {
        return {spacing, childControlWidth, childControlHeight, childForceExpandWidth, childForceExpandHeight};
    }
    struct ChildSizes {
        float min, preferred, flexible;
    };
    ChildSizes SizesOf(RectTransform* child, int axis) const;
    int MainAxis() const { return _vertical ? 1 : 0; }

    bool _vertical;
    Fields _seen;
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

// Cells of cellSize, filled row by row; its preferred height holds every row
// at its width (fitContent grows it to that).
class GridLayoutGroup : public LayoutGroup {
public:
    Vector2 cellSize{100, 100};
    Vector2 spacing;
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;

    void CalculateLayoutInput(int axis) override;
    void SetLayout(int axis) override;
    int OwnSizeMode(int axis) const override;
    bool LayoutFieldsChanged() const override;

protected:
    void RememberFields() override;

private:
    struct Fields {
        Vector2 cellSize, spacing;
        GridConstraint constraint = GridConstraint::Flexible;
        int constraintCount = 0;
        bool operator==(const Fields&) const = default;
    };
    Fields OwnFields() const { return {cellSize, spacing, constraint, constraintCount}; }
    int Columns(float width, int count) const;

    Fields _seen;
};

}  // namespace engine::ui
