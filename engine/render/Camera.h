#pragma once
// The orthographic camera of a scene. It looks down -z at the world's x/y
// plane: `orthographicSize` is half the visible height in world units, the
// aspect ratio comes from the screen, and the camera's position is the
// centre of the view (its rotation is not applied). The main camera is the
// first enabled one; its background colour clears the frame.
//
// Coordinates: world units (y up); viewport 0..1 from the bottom-left;
// screen pixels from the bottom-left, y up. z passes through as the distance
// from the camera plane (world z - camera z).
#include "engine/math/Color.h"
#include "engine/math/Matrix.h"
#include "engine/math/Vector.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Component.h"

namespace engine {

class Camera : public Component {
public:
    float orthographicSize = 5;
    Color backgroundColor = Color::FromBytes(49, 77, 121);

    static Camera* Main();

    // The current screen (the renderer's output) in pixels.
    Vector2 PixelSize() const;
    float Aspect() const;  // width / height
    // Half the visible width and height in world units.
    Vector2 HalfExtents() const;

    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;

    // World units -> draw-list pixels (origin top-left, y down) of a target.
    Matrix4x4 WorldToDrawMatrix(const RenderTarget& target) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    bool WantsFrameUpdates() const override { return false; }
};

}  // namespace engine
