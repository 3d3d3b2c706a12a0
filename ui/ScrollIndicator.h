#pragma once
// What a vertical scroll list shows of itself: a bar beside it whose handle is
// as long as the share of the list in view and stands where the view is, and
// fades over the ends the list runs on past, so a row cut by the view's edge
// reads as "more this way". While the whole list fits its view, the bar and
// the fades are hidden. It reads the list after it moved each frame, so it
// follows a drag, a fling and the elastic pull alike.
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class RectTransform;
class ScrollRect;
}  // namespace engine::ui

namespace ui {

class ScrollIndicator : public engine::Component {
public:
    // Set by the template; any may be absent but the scroll list.
    engine::Ref<engine::ui::ScrollRect> scrollRect;
    engine::Ref<engine::ui::RectTransform> bar;     // the track, hidden when everything fits
    engine::Ref<engine::ui::RectTransform> handle;  // inside the bar; its anchors are set here
    engine::Ref<engine::GameObject> fadeTop;        // shown while the list runs on above the view
    engine::Ref<engine::GameObject> fadeBottom;     // shown while the list runs on below the view
    float minHandleShare = 0.15f;                   // the shortest handle, as a share of the bar

    // Whether the list is longer than its view, as last read.
    bool Scrolls() const { return _scrolls; }
    // The part of the bar the handle covers, from its bottom (0) to its top (1), as last read.
    float HandleBottom() const { return _handleBottom; }
    float HandleTop() const { return _handleTop; }

    // Reads the list and places the bar, the handle and the fades.
    void Refresh();

protected:
    void LateUpdate() override;

private:
    bool _scrolls = false;
    float _handleBottom = 0;
    float _handleTop = 1;
};

}  // namespace ui
