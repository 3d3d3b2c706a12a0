#pragma once
// Clips everything below its object to its rectangle (drawing and raycasts).
// Masks nest: the clip is the intersection of every mask above.
#include "engine/math/Rect.h"
#include "engine/scene/Component.h"

namespace engine::ui {

class Canvas;

class RectMask : public Component {
public:
    // The clip rectangle in screen pixels (y up): the bounds of the rectangle's corners.
    Rect ScreenClip(const Canvas& canvas) const;

protected:
    bool WantsFrameUpdates() const override { return false; }
};

}  // namespace engine::ui
