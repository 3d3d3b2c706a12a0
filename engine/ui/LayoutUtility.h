#pragma once
// Reads the layout sizes of an object from its elements: for each value the
// enabled elements with an opinion (0 or more) are asked, the highest
// priority wins and, among equals, the largest value. With no opinion: min
// and preferred 0, flexible 0. The preferred size is never below the minimum.
#include "engine/ui/RectTransform.h"

namespace engine::ui {

class LayoutUtility {
public:
    static float MinSize(const RectTransform* rect, int axis);
    static float PreferredSize(const RectTransform* rect, int axis);
    static float FlexibleSize(const RectTransform* rect, int axis);
    // The size the object will have on the axis when its parent does not set
    // it: what its ContentSizeFitter (or a group's fitContent) will make it,
    // else its current size.
    static float OwnSize(const RectTransform* rect, int axis);
    // Whether a LayoutElement asks its parent group to leave the object alone.
    static bool IgnoresLayout(const RectTransform* rect);
};

}  // namespace engine::ui
