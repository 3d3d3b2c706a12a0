#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/resources/TypeRegistry.h"

namespace engine::ui {

const std::vector<RectTransform*>& LayoutGroup::LayoutChildren() {
    _children.clear();
    for (Transform* child : GetTransform()->Children())
        if (auto* rect = dynamic_cast<RectTransform*>(child); rect && rect->GetGameObject()->ActiveSelf())
            _children.push_back(rect);
    return _children;
}

void LayoutGroup::Place(RectTransform* child, float x, float y, float w, float h) {
    Vector2 pivot = child->Pivot();
    Vector2 position{x + w * pivot.x, -(y + h * (1 - pivot.y))};
    Vector2 size{w, h};
    if (child->AnchorMin() != Vector2{0, 1} || child->AnchorMax() != Vector2{0, 1}) child->SetAnchors({0, 1}, {0, 1});
    if (child->SizeDelta() != size) child->SetSizeDelta(size);
    if (child->AnchoredPosition() != position) child->SetAnchoredPosition(position);
}

void HorizontalOrVerticalLayoutGroup::Rebuild() {
    RectTransform* rect = Rect();
    if (!rect) return;
    const std::vector<RectTransform*>& children = LayoutChildren();
    int n = static_cast<int>(children.size());
    Vector2 area = rect->GetRect().Size();
    float innerW = area.x - padding.left - padding.right;
    float innerH = area.y - padding.top - padding.bottom;
    float inner = _vertical ? innerH : innerW;
    float cross = _vertical ? innerW : innerH;
    bool controlMain = _vertical ? childControlHeight : childControlWidth;
    bool controlCross = _vertical ? childControlWidth : childControlHeight;
    bool expandMain = _vertical ? childForceExpandHeight : childForceExpandWidth;

    std::vector<Vector2>& sizes = _sizes;
    sizes.clear();
    float used = 0;
    float shared = n > 0 ? (inner - spacing * static_cast<float>(n - 1)) / static_cast<float>(n) : 0;
    for (RectTransform* child : children) {
        Vector2 own = child->GetRect().Size();
        float main = _vertical ? own.y : own.x;
        float crossSize = _vertical ? own.x : own.y;
        if (controlMain && expandMain) main = std::max(0.f, shared);
        if (controlCross) crossSize = cross;
        sizes.push_back({main, crossSize});
        used += main;
    }
    used += n > 0 ? spacing * static_cast<float>(n - 1) : 0;

    if (fitContent) {
        float needed = used + (_vertical ? padding.top + padding.bottom : padding.left + padding.right);
        float current = _vertical ? area.y : area.x;
        if (std::fabs(current - needed) > 0.001f) rect->SetSizeWithCurrentAnchors(_vertical ? 1 : 0, needed);
        area = rect->GetRect().Size();
        inner = _vertical ? area.y - padding.top - padding.bottom : area.x - padding.left - padding.right;
    }

    float alongFraction = _vertical ? AnchorFractionY(childAlignment) : AnchorFractionX(childAlignment);
    float crossFraction = _vertical ? AnchorFractionX(childAlignment) : AnchorFractionY(childAlignment);
    float cursor = std::max(0.f, inner - used) * alongFraction;
    for (int i = 0; i < n; ++i) {
        float main = sizes[i].x, crossSize = sizes[i].y;
        float crossOffset = (cross - crossSize) * crossFraction;
        if (_vertical)
            Place(children[i], padding.left + crossOffset, padding.top + cursor, crossSize, main);
        else
            Place(children[i], padding.left + cursor, padding.top + crossOffset, main, crossSize);
        cursor += main + spacing;
    }
}

void GridLayoutGroup::Rebuild() {
    RectTransform* rect = Rect();
    if (!rect) return;
    const std::vector<RectTransform*>& children = LayoutChildren();
    int n = static_cast<int>(children.size());
    if (n == 0) return;
    Vector2 area = rect->GetRect().Size();
    float innerW = area.x - padding.left - padding.right;
    int columns = 1;
    switch (constraint) {
        case GridConstraint::FixedColumnCount:
            columns = std::max(1, constraintCount);
            break;
        case GridConstraint::FixedRowCount: {
            int rows = std::max(1, constraintCount);
            columns = (n + rows - 1) / rows;
            break;
        }
        case GridConstraint::Flexible:
            columns =
                std::max(1, static_cast<int>(std::floor((innerW + spacing.x + 0.001f) / (cellSize.x + spacing.x))));
            break;
    }
    columns = std::min(columns, n);
    int rows = (n + columns - 1) / columns;
    float usedW = columns * cellSize.x + (columns - 1) * spacing.x;
    float usedH = rows * cellSize.y + (rows - 1) * spacing.y;
    if (fitContent) {
        float needed = usedH + padding.top + padding.bottom;
        if (std::fabs(area.y - needed) > 0.001f) rect->SetSizeWithCurrentAnchors(1, needed);
        area = rect->GetRect().Size();
    }
    float innerH = area.y - padding.top - padding.bottom;
    float startX = padding.left + std::max(0.f, innerW - usedW) * AnchorFractionX(childAlignment);
    float startY = padding.top + std::max(0.f, innerH - usedH) * AnchorFractionY(childAlignment);
    for (int i = 0; i < n; ++i) {
        int col = i % columns, row = i / columns;
        Place(children[i], startX + col * (cellSize.x + spacing.x), startY + row * (cellSize.y + spacing.y), cellSize.x,
              cellSize.y);
    }
}

}  // namespace engine::ui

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
FABULA_COMPONENT(engine::ui::GridLayoutGroup, {
    field.Base<engine::ui::LayoutGroup>();
    field("cellSize", &engine::ui::GridLayoutGroup::cellSize).Range(0, 100000);
    field("spacing", &engine::ui::GridLayoutGroup::spacing).Range(-100000, 100000);
    field("constraint", &engine::ui::GridLayoutGroup::constraint);
    field("constraintCount", &engine::ui::GridLayoutGroup::constraintCount).Range(1, 1000);
});
