/*
 * Turns a scroll list's heights and position into handle anchors and the visibility of the bar and
 * fades. Each late update recomputes everything from the list; the stored results serve only the
 * getters. Scene objects are written only where a value differs.
 */
#include "ui/ScrollIndicator.h"

#include <algorithm>

#include "engine/resources/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace ui {

namespace {
// Canvas units of the list beyond the view's edge below which that end counts as reached.
constexpr float EDGE = 1;

void Show(engine::GameObject* object, bool shown) {
    if (object && object->ActiveSelf() != shown) object->SetActive(shown);
}
}  // namespace

void ScrollIndicator::LateUpdate() {
    Refresh();
}

void ScrollIndicator::Refresh() {
    engine::ui::ScrollRect* scroll = scrollRect.Get();
    engine::ui::RectTransform* content = scroll ? scroll->content.Get() : nullptr;
    // Returning here or below leaves the last results and objects as they were.
    if (!content) return;
    engine::ui::RectTransform* view =
        scroll->viewport ? scroll->viewport.Get() : engine::ui::RectTransform::Of(scroll->GetTransform());
    if (!view) return;
    const float viewHeight = view->GetRect().height;
    const float contentHeight = content->GetRect().height;
    const float hidden = contentHeight - viewHeight;
    // The height test also keeps the division below from dividing by zero.
    _scrolls = hidden > EDGE && contentHeight > 0;
    // 1 shows the list's top, 0 its bottom; an elastic pull past an end counts as that end.
    const float position = _scrolls ? std::clamp(scroll->VerticalNormalizedPosition(), 0.f, 1.f) : 1.f;
    // A view of 400 over content of 1000 gives share 0.4; at position 0.5 the handle spans 0.3 to
    // 0.7. minHandleShare must not exceed 1, or the clamp's bounds would cross.
    const float share = _scrolls ? std::clamp(viewHeight / contentHeight, minHandleShare, 1.f) : 1.f;
    _handleBottom = position * (1 - share);
    _handleTop = _handleBottom + share;
    if (bar) Show(bar->GetGameObject(), _scrolls);
    if (handle) {
        const engine::Vector2 min{0, _handleBottom}, max{1, _handleTop};
        if (handle->AnchorMin() != min) handle->SetAnchorMin(min);
        if (handle->AnchorMax() != max) handle->SetAnchorMax(max);
    }
    // Position splits the hidden height: with 600 hidden, 0.75 leaves 150 above and 450 below.
    Show(fadeTop.Get(), _scrolls && (1 - position) * hidden > EDGE);
    Show(fadeBottom.Get(), _scrolls && position * hidden > EDGE);
}

}  // namespace ui

FABULA_COMPONENT(ui::ScrollIndicator, {
    field("scrollRect", &ui::ScrollIndicator::scrollRect);
    field("bar", &ui::ScrollIndicator::bar);
    field("handle", &ui::ScrollIndicator::handle);
    field("fadeTop", &ui::ScrollIndicator::fadeTop);
    field("fadeBottom", &ui::ScrollIndicator::fadeBottom);
    field("minHandleShare", &ui::ScrollIndicator::minHandleShare).Range(0, 1);
});
