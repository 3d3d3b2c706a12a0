#pragma once
// The root of a piece of UI. A root canvas (one with no canvas above it) sizes
// its rectangle to the screen through its scaler and draws its tree as a draw
// source of the renderer, above the world pass, ordered by sortingOrder.
//
// Screen space overlay: canvas world space is screen pixels (origin
// bottom-left, y up), the canvas's size is the screen divided by the scale
// factor. Screen space camera: the canvas fills the camera's view on a plane
// `planeDistance` in front of it, in world units, and converts through it.
//
// The scaler: with ScaleWithScreenSize the scale factor blends (in log space)
// between fitting the reference width (match 0) and the reference height
// (match 1); with ConstantPixelSize it is `scaleFactor`.
//
// A canvas inside another is part of the outer one's tree, unless it sets
// `overrideSorting`: then it draws its own subtree, and takes pointers for
// it, at its own `sortingOrder` among all canvases (so a bubble or a dialog
// can stack above another canvas on purpose). It keeps the outer canvas's
// scale, groups and masks. At equal orders the canvas enabled later is on top.
#include <vector>

#include "engine/math/Vector.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/CanvasTree.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

enum class CanvasRenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };
enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class Canvas : public Component, public IDrawSource {
public:
    static constexpr float REFERENCE_WIDTH = 1280;
    static constexpr float REFERENCE_HEIGHT = 576;

    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    bool overrideSorting = false;  // a nested canvas: draw by its own sortingOrder
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{REFERENCE_WIDTH, REFERENCE_HEIGHT};
    float matchWidthOrHeight = 0;  // 0 fits the width, 1 the height
    float scaleFactor = 1;         // ConstantPixelSize
    Ref<Camera> worldCamera;       // ScreenSpaceCamera; the main camera when unset
    float planeDistance = 100;

    RectTransform* Rect() const;
    bool IsRootCanvas() const;
    Canvas* RootCanvas();
    const Canvas* RootCanvas() const;
    // Draws its subtree as a draw source of its own: a root canvas, or a
    // nested one that overrides sorting.
    bool DrawsOwnTree() const;
    // The scale factor the scaler chooses for a screen size.
    float ScaleFactorFor(Vector2 screenSize) const;
    // Scale factor last applied (screen pixels per canvas unit).
    float CurrentScaleFactor() const { return _appliedScale; }
    // The camera a ScreenSpaceCamera canvas converts through (null for overlays).
    const Camera* ConversionCamera() const;

    // Sizes the canvas rectangle for the screen; does nothing when unchanged.
    void ApplyScreenSize(Vector2 screenSize);
    // Re-applies the renderer's current screen size and runs the layout pass
    // over the tree (layout groups, fitters; see LayoutRebuilder). The event
    // system does this at the start of each frame, and Draw before drawing,
    // so the first frame drawn is laid out.
    void RefreshLayout();

    // Screen points (pixels, bottom-left origin, y up) to the canvas's world space and back.
    Vector3 ScreenToWorld(Vector2 screen) const;
    Vector2 WorldToScreen(Vector3 world) const;
    // A point in canvas units measured from the canvas's bottom-left corner
    // (e.g. 640, 288 is the centre at the reference size) to screen pixels.
    Vector2 CanvasPointToScreen(Vector2 canvasPoint) const;
    Vector2 ScreenToCanvasPoint(Vector2 screen) const;

    // Draw source.
    int DrawOrder() const override { return CANVAS_DRAW_ORDER + sortingOrder; }
    void Draw(DrawList& list, const RenderTarget& target) override;

    // Registration order among canvases: breaks sorting-order ties.
    uint64_t Sequence() const { return _sequence; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    bool WantsFrameUpdates() const override { return false; }

private:
    bool IsClippedAway(const CanvasTreeItem& item) const;

    void RunLayout();

    std::vector<CanvasTreeItem> _items;  // reused each frame
    LayoutRebuilder _layout;
    Vector2 _appliedScreen{-1, -1};
    float _appliedScale = 1;
    uint64_t _sequence = 0;
    bool _registered = false;
};

// Converts a screen point to the local space of a rectangle (relative to its
// pivot). The camera is for screen-space-camera canvases (null: overlay, or
// the rectangle's canvas's camera). False when the point cannot be mapped.
bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint, const Camera* camera,
                                        Vector2& localPoint);
// Whether the screen point falls inside the rectangle.
bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint, const Camera* camera = nullptr);
// The centre of a rectangle in screen pixels (through its canvas).
Vector2 RectCenterOnScreen(const RectTransform* rect);
// The canvas a transform is drawn by (the nearest one above or on it), or null.
Canvas* FindCanvas(const Transform* transform);

}  // namespace engine::ui
