#pragma once
// What a draw source draws into this frame: the output size in pixels.
// DrawList coordinates have their origin at the top-left, y down; screen
// points (pointer events, camera conversions) have theirs at the bottom-left,
// y up. The two helpers convert between them.
#include "engine/math/Vector.h"
#include "engine/render/DrawList.h"

namespace engine {

struct RenderTarget {
    int width = 0;  // pixels (the drawable size on high-DPI screens)
    int height = 0;

    Vector2 Size() const { return {static_cast<float>(width), static_cast<float>(height)}; }
    Vector2 ScreenToDraw(Vector2 screen) const { return {screen.x, static_cast<float>(height) - screen.y}; }
    Vector2 DrawToScreen(Vector2 draw) const { return {draw.x, static_cast<float>(height) - draw.y}; }
};

// Something that adds quads to the frame. Sources are drawn in ascending
// DrawOrder; the world (camera) pass is WORLD_DRAW_ORDER, so screen-space
// canvases use orders above it and backdrops below it.
class IDrawSource {
public:
    static constexpr int WORLD_DRAW_ORDER = 0;
    static constexpr int CANVAS_DRAW_ORDER = 1000;  // + the canvas's sorting order

    virtual ~IDrawSource() = default;
    virtual int DrawOrder() const { return CANVAS_DRAW_ORDER; }
    virtual void Draw(DrawList& list, const RenderTarget& target) = 0;
};

}  // namespace engine
