/*
 * Arranges child rectangles in rows, columns and grids. Going up the tree, CalculateLayoutInput
 * turns the children's sizes into the group's own totals; going down, SetLayout fits the group if
 * asked and places the children from those totals. Width must be finished before height, since a
 * grid derives its row count from its width. Both steps share one child list and the same size
 * rules, which have to stay in agreement. SetLayout also records the fields it used, so later
 * changes can be noticed.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/resources/TypeRegistry.h"
#include "engine/ui/LayoutUtility.h"

namespace engine::ui {

namespace {

float AxisOf(Vector2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}

}  // namespace

void LayoutGroup::Rebuild() {
    _rebuilder.Rebuild(Rect());
}

bool LayoutGroup::LayoutFieldsChanged() const {
    return !(SharedFields() == _seenShared);
}

// Overrides must call this first version too: a stale shared snapshot would keep reporting a
// change after every pass.
void LayoutGroup::RememberFields() {
    _seenShared = SharedFields();
}

bool HorizontalOrVerticalLayoutGroup::LayoutFieldsChanged() const {
    return LayoutGroup::LayoutFieldsChanged() || !(OwnFields() == _seen);
}

void HorizontalOrVerticalLayoutGroup::RememberFields() {
    LayoutGroup::RememberFields();
    _seen = OwnFields();
}

bool GridLayoutGroup::LayoutFieldsChanged() const {
    return LayoutGroup::LayoutFieldsChanged() || !(OwnFields() == _seen);
}

void GridLayoutGroup::RememberFields() {
    LayoutGroup::RememberFields();
    _seen = OwnFields();
}

const std::vector<RectTransform*>& LayoutGroup::LayoutChildren() {
    // Within one pass the children stay the same: found once, read four times.
    const uint64_t pass = LayoutRebuilder::CurrentPass();
    // Pass 0 never reuses the list, so a call that sees it collects the children afresh.
    if (pass != 0 && pass == _childrenPass) return _children;
    _childrenPass = pass;
    _children.clear();
    // Inactive and ignoring children are left out entirely, so they take neither a slot nor a gap.
    for (Transform* child : GetTransform()->Children())
        if (RectTransform* rect = RectTransform::Of(child);
            rect && rect->GetGameObject()->ActiveSelf() && !LayoutUtility::IgnoresLayout(rect))
            _children.push_back(rect);
    return _children;
}

// position is the distance from the group's left edge, or from its top edge on axis 1, to the
// child's near edge.
void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float position, float size) {
    if (child->AnchorMin() != Vector2{0, 1} || child->AnchorMax() != Vector2{0, 1}) {
        // Re-anchor at the top-left keeping nothing: both axes are placed in this pass.
        child->SetAnchors({0, 1}, {0, 1});
    }
    Vector2 sizeDelta = child->SizeDelta();
    Vector2 anchored = child->AnchoredPosition();
    const Vector2 pivot = child->Pivot();
    if (axis == 0) {
        sizeDelta.x = size;
        // The anchored position refers to the pivot, not the edge: position 10 and size 100 with
        // pivot 0.5 give x = 60.
        anchored.x = position + size * pivot.x;
    } else {
        sizeDelta.y = size;
        // Anchored y points up while position counts down from the top, hence the sign and the 1 -
        // pivot: position 10, size 40 and pivot 0.5 give -30.
        anchored.y = -(position + size * (1 - pivot.y));
    }
    // Writes only real differences, because changes to rectangles are what calls for another
    // layout pass.
    if (child->SizeDelta() != sizeDelta) child->SetSizeDelta(sizeDelta);
    if (child->AnchoredPosition() != anchored) child->SetAnchoredPosition(anchored);
}

void LayoutGroup::SetTotals(int axis, float min, float preferred, float flexible) {
    _min[axis] = min;
    // Keeps preferred at or above the minimum, which the interpolation between the two in
    // SetLayout relies on.
    _preferred[axis] = std::max(min, preferred);
    _flexible[axis] = flexible;
}

// Needs the totals of this axis, so CalculateLayoutInput must have run. The tolerance keeps
// rounding noise from resizing the rectangle again and again.
void LayoutGroup::FitOwnSize(int axis) {
    RectTransform* rect = Rect();
    if (!rect) return;
    const float current = AxisOf(rect->Size(), axis);
    if (std::fabs(current - _preferred[axis]) > 0.001f) rect->SetSizeWithCurrentAnchors(axis, _preferred[axis]);
}

HorizontalOrVerticalLayoutGroup::ChildSizes HorizontalOrVerticalLayoutGroup::SizesOf(RectTransform* child,
                                                                                     int axis) const {
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    ChildSizes s{};
    if (control) {
        s.min = LayoutUtility::MinSize(child, axis);
        s.preferred = LayoutUtility::PreferredSize(child, axis);
        s.flexible = LayoutUtility::FlexibleSize(child, axis);
    } else {
        // Its own size, as its fitter will leave it: a card that fits its rows is measured before it is placed.
        s.min = s.preferred = LayoutUtility::OwnSize(child, axis);
        s.flexible = 0;
    }
    // Expanding gives a weight of at least 1 and leaves larger ones alone, so a child with weight
    // 3 still gets three shares. It also applies to children whose size is not controlled: their
    // slot grows, they do not.
    if (expand) s.flexible = std::max(s.flexible, 1.0f);
    return s;
}

// Along the main axis the children add up; across it the largest one decides. Three children of 50
// with spacing 10 and padding 5 on both sides prefer 150 + 20 + 10 = 180.
void HorizontalOrVerticalLayoutGroup::CalculateLayoutInput(int axis) {
    const std::vector<RectTransform*>& children = LayoutChildren();
    const bool along = axis == MainAxis();
    float min = 0, preferred = 0, flexible = 0;
    for (RectTransform* child : children) {
        const ChildSizes s = SizesOf(child, axis);
        if (along) {
            min += s.min;
            preferred += s.preferred;
            flexible += s.flexible;
        } else {
            min = std::max(min, s.min);
            preferred = std::max(preferred, s.preferred);
            flexible = std::max(flexible, s.flexible);
        }
    }
    // The empty check matters: size() - 1 is unsigned and would wrap to a huge number of gaps.
    if (along && !children.empty()) {
        const float gaps = spacing * static_cast<float>(children.size() - 1);
        min += gaps;
        preferred += gaps;
    }
    SetTotals(axis, min + padding.Along(axis), preferred + padding.Along(axis), flexible);
}

// Announces the fit that SetLayout carries out, so both conditions must stay the same.
int HorizontalOrVerticalLayoutGroup::OwnSizeMode(int axis) const {
    return fitContent && axis == MainAxis() ? static_cast<int>(FitMode::PreferredSize) : 0;
}

void HorizontalOrVerticalLayoutGroup::SetLayout(int axis) {
    if (axis == 0) RememberFields();
    RectTransform* rect = Rect();
    if (!rect) return;
    // Must come before the inner size is read below, or the children would be placed in the old
    // size.
    if (fitContent && axis == MainAxis()) FitOwnSize(axis);
    const std::vector<RectTransform*>& children = LayoutChildren();
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const float inner = AxisOf(rect->Size(), axis) - padding.Along(axis);
    const float alignment = Alignment(axis);

    // Across the main axis each child is placed on its own. With 200 units inside, a controlled
    // child of minimum 50 and preferred 120 gets 120 and, at alignment 0.5, stands 40 in; with any
    // flexible weight it fills the 200.
    if (axis != MainAxis()) {
        for (RectTransform* child : children) {
            const ChildSizes s = SizesOf(child, axis);
            const float size = control
                                   ? (s.flexible > 0 ? std::max(s.min, inner) : std::clamp(inner, s.min, s.preferred))
                                   : s.preferred;
            SetChildAlongAxis(child, axis, padding.Start(axis) + (inner - size) * alignment, size);
        }
        return;
    }

    // Along the row: between minimum and preferred when short, flexible shares of the rest when long.
    const float gaps = children.empty() ? 0 : spacing * static_cast<float>(children.size() - 1);
    // Takes padding and gaps back out of the totals, leaving the sums of the children alone to
    // compare with space.
    const float min = MinSize(axis) - padding.Along(axis) - gaps;
    const float preferred = PreferredSize(axis) - padding.Along(axis) - gaps;
    const float flexible = FlexibleSize(axis);
    const float space = inner - gaps;
    // The share of the way from minimum to preferred: sums of 100 and 200 in a space of 150 give
    // 0.5 for every child. Below the minimum it stays 0 and the children run past the end; equal
    // sums give 1 and avoid dividing by zero.
    const float shrink = preferred > min ? std::clamp((space - min) / (preferred - min), 0.0f, 1.0f) : 1.0f;
    const float extra = std::max(0.0f, space - preferred);
    // Flexible children use up the extra space themselves; only without them does alignment shift
    // the whole row.
    float cursor = padding.Start(axis) + (flexible > 0 ? 0 : extra * alignment);
    for (RectTransform* child : children) {
        const ChildSizes s = SizesOf(child, axis);
        float slot = space < preferred ? s.min + (s.preferred - s.min) * shrink : s.preferred;
        // With 90 units extra and weights 1 and 2, the children gain 30 and 60.
        if (flexible > 0) slot += extra * s.flexible / flexible;
        // A child whose size the group does not set stands aligned in its slot.
        const float size = control ? slot : s.preferred;
        SetChildAlongAxis(child, axis, cursor + (slot - size) * alignment, size);
        // Advances by the slot, not the child's size, so a smaller child keeps its space around
        // it.
        cursor += slot + spacing;
    }
}

// Every path returns at least 1, so callers can divide by the result. width counts only for a
// flexible grid.
int GridLayoutGroup::Columns(float width, int count) const {
    switch (constraint) {
        case GridConstraint::FixedColumnCount:
            return std::max(1, constraintCount);
        case GridConstraint::FixedRowCount: {
            const int rows = std::max(1, constraintCount);
            // Rounds up so that no child is left over: 7 children in 3 rows need 3 columns.
            return std::max(1, (count + rows - 1) / rows);
        }
        case GridConstraint::Flexible:
            break;
    }
    const float inner = width - padding.Along(0);
    // The last column has no gap after it, so one spacing is added first: 320 units with cells of
    // 100 and spacing 10 give 330 / 110 = 3. The small addend keeps an exact fit from losing a
    // column to rounding.
    return std::max(1, static_cast<int>(std::floor((inner + spacing.x + 0.001f) / (cellSize.x + spacing.x))));
}

void GridLayoutGroup::CalculateLayoutInput(int axis) {
    const int n = static_cast<int>(LayoutChildren().size());
    // Seven children in a flexible grid prefer 3 columns, the square root rounded up, and accept 1
    // as the minimum. The width passed to Columns is 0 because fixed grids do not read it.
    if (axis == 0) {
        // Flexible grids ask for a square-ish block; fixed ones for their columns.
        int columns = constraint == GridConstraint::Flexible
                          ? static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))))
                          : Columns(0, n);
        // No more columns than children: a fixed count of 5 with 2 children asks for the width of
        // 2.
        columns = std::max(1, std::min(columns, std::max(n, 1)));
        const float minColumns = constraint == GridConstraint::Flexible ? 1 : static_cast<float>(columns);
        const auto span = [&](float c) { return c * cellSize.x + (c - 1) * spacing.x + padding.Along(0); };
        SetTotals(0, n > 0 ? span(minColumns) : padding.Along(0), n > 0 ? span(static_cast<float>(columns)) : 0, 0);
        return;
    }
    RectTransform* rect = Rect();
    // Reads the width set earlier in the pass, which decides how many rows the height must hold.
    const int columns = std::min(Columns(rect ? rect->Size().x : 0, n), std::max(n, 1));
    const int rows = n > 0 ? (n + columns - 1) / columns : 0;
    const float height = rows > 0 ? rows * cellSize.y + (rows - 1) * spacing.y : 0;
    // Minimum and preferred are equal, as the cells have a fixed height and cannot shrink.
    SetTotals(1, height + padding.Along(1), height + padding.Along(1), 0);
}

// Only the height is fitted; in a flexible grid the width is the input that sets the columns.
int GridLayoutGroup::OwnSizeMode(int axis) const {
    return fitContent && axis == 1 ? static_cast<int>(FitMode::PreferredSize) : 0;
}

void GridLayoutGroup::SetLayout(int axis) {
    if (axis == 0) RememberFields();
    RectTransform* rect = Rect();
    if (!rect) return;
    if (fitContent && axis == 1) FitOwnSize(1);
    const std::vector<RectTransform*>& children = LayoutChildren();
    const int n = static_cast<int>(children.size());
    if (n == 0) return;
    // Must match the column count in CalculateLayoutInput, or the fitted height would not suit the
    // rows placed here.
    const int columns = std::min(Columns(rect->Size().x, n), n);
    const int rows = (n + columns - 1) / columns;
    const float cell = AxisOf(cellSize, axis), gap = AxisOf(spacing, axis);
    const int count = axis == 0 ? columns : rows;
    const float used = static_cast<float>(count) * cell + static_cast<float>(count - 1) * gap;
    const float inner = AxisOf(rect->Size(), axis) - padding.Along(axis);
    // The floor at zero makes a grid larger than its rectangle start at the padding instead of
    // shifting out before it.
    const float start = padding.Start(axis) + std::max(0.0f, inner - used) * Alignment(axis);
    for (int i = 0; i < n; ++i) {
        // Fills row by row: with 3 columns, child 4 lands in column 1 of row 1, counting from 0.
        // Each child takes the cell's size whatever it reports itself.
        const int index = axis == 0 ? i % columns : i / columns;
        SetChildAlongAxis(children[static_cast<size_t>(i)], axis, start + static_cast<float>(index) * (cell + gap),
                          cell);
    }
}

}  // namespace engine::ui

// Negative offsets are accepted and let the children reach beyond the rectangle.
FABULA_RECORD(engine::ui::RectOffset, {
    field("left", &engine::ui::RectOffset::left).Range(-100000, 100000);
    field("right", &engine::ui::RectOffset::right).Range(-100000, 100000);
    field("top", &engine::ui::RectOffset::top).Range(-100000, 100000);
    field("bottom", &engine::ui::RectOffset::bottom).Range(-100000, 100000);
});
FABULA_ENUM(engine::ui::GridConstraint, {{"Flexible", engine::ui::GridConstraint::Flexible},
                                         {"FixedColumnCount", engine::ui::GridConstraint::FixedColumnCount},
                                         {"FixedRowCount", engine::ui::GridConstraint::FixedRowCount}});

FABULA_COMPONENT(engine::ui::LayoutGroup, {
    field("padding", &engine::ui::LayoutGroup::padding);
    field("childAlignment", &engine::ui::LayoutGroup::childAlignment);
    field("fitContent", &engine::ui::LayoutGroup::fitContent);
});
// spacing may be negative too, which makes neighbours overlap.
FABULA_COMPONENT(engine::ui::HorizontalOrVerticalLayoutGroup, {
    field.Base<engine::ui::LayoutGroup>();
    field("spacing", &engine::ui::HorizontalOrVerticalLayoutGroup::spacing).Range(-100000, 100000);
    field("childControlWidth", &engine::ui::HorizontalOrVerticalLayoutGroup::childControlWidth);
    field("childControlHeight", &engine::ui::HorizontalOrVerticalLayoutGroup::childControlHeight);
    field("childForceExpandWidth", &engine::ui::HorizontalOrVerticalLayoutGroup::childForceExpandWidth);
    field("childForceExpandHeight", &engine::ui::HorizontalOrVerticalLayoutGroup::childForceExpandHeight);
});
FABULA_COMPONENT(engine::ui::HorizontalLayoutGroup, { field.Base<engine::ui::HorizontalOrVerticalLayoutGroup>(); });
FABULA_COMPONENT(engine::ui::VerticalLayoutGroup, { field.Base<engine::ui::HorizontalOrVerticalLayoutGroup>(); });
// The lower limit of 1 on constraintCount agrees with the clamp in Columns, which also covers
// values set from code.
FABULA_COMPONENT(engine::ui::GridLayoutGroup, {
    field.Base<engine::ui::LayoutGroup>();
    field("cellSize", &engine::ui::GridLayoutGroup::cellSize).Range(0, 100000);
    field("spacing", &engine::ui::GridLayoutGroup::spacing).Range(-100000, 100000);
    field("constraint", &engine::ui::GridLayoutGroup::constraint);
    field("constraintCount", &engine::ui::GridLayoutGroup::constraintCount).Range(1, 1000);
});
