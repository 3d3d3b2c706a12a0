/*
 * Maps points between world units, viewport and screen pixels for an orthographic view, and keeps
 * the list of enabled cameras that picks the main one. World and screen conversions pass through
 * the viewport, so the visible extents and the pixel size each enter in one step.
 * WorldToDrawMatrix instead scales by the height of the target it is given.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/scene/Transform.h"

// Both size names bind to the same member, so content may use either.
FABULA_COMPONENT(engine::Camera, {
    field("orthographicSize", &engine::Camera::orthographicSize).Range(0.001, 100000);
    field("size", &engine::Camera::orthographicSize).Range(0.001, 100000);
    field("backgroundColor", &engine::Camera::backgroundColor);
});

namespace engine {

namespace {

// Enabled cameras in the order they were enabled; the first is the main one.
std::vector<Camera*>& EnabledCameras() {
    // Built on first use, so it exists before the first camera registers, whatever the order of
    // static initialisation.
    static std::vector<Camera*> cameras;
    return cameras;
}

// The size content may give (the field table's range); one set in code is held to it too.
constexpr float MIN_SIZE = 0.001f;
constexpr float MAX_SIZE = 100000;

// NaN and infinity give 5, since clamp would let NaN through; 0 or -3 gives 0.001, which keeps the
// height divisors above zero.
float ViewSize(float orthographicSize) {
    return std::isfinite(orthographicSize) ? std::clamp(orthographicSize, MIN_SIZE, MAX_SIZE) : 5.0f;
}

}  // namespace

Camera* Camera::Main() {
    auto& cameras = EnabledCameras();
    return cameras.empty() ? nullptr : cameras.front();
}

void Camera::OnEnable() {
    EnabledCameras().push_back(this);
}

// The order of the others is kept, so when the main camera goes, the next longest enabled one
// takes over.
void Camera::OnDisable() {
    auto& cameras = EnabledCameras();
    cameras.erase(std::remove(cameras.begin(), cameras.end(), this), cameras.end());
}

// Without a current engine or a renderer the default size stands in, so conversions still work.
Vector2 Camera::PixelSize() const {
    if (Engine::HasCurrent())
        if (auto* renderer = Engine::Current().FindExtension<Renderer>()) return renderer->ScreenSize();
    return {static_cast<float>(Renderer::DEFAULT_WIDTH), static_cast<float>(Renderer::DEFAULT_HEIGHT)};
}

float Camera::Aspect() const {
    Vector2 size = PixelSize();
    return size.y > 0 ? size.x / size.y : 1.f;
}

Vector2 Camera::HalfExtents() const {
    float half = ViewSize(orthographicSize);
    return {half * Aspect(), half};
}

// With half extents 10 by 5 and the camera at x 0, world x 5 gives 5 / 20 + 0.5 = 0.75.
Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 c = GetTransform()->Position();
    Vector2 half = HalfExtents();
    return {(world.x - c.x) / (2 * half.x) + 0.5f, (world.y - c.y) / (2 * half.y) + 0.5f, world.z - c.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    Vector3 c = GetTransform()->Position();
    Vector2 half = HalfExtents();
    return {c.x + (viewport.x - 0.5f) * 2 * half.x, c.y + (viewport.y - 0.5f) * 2 * half.y, c.z + viewport.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
    Vector2 px = PixelSize();
    return {viewport.x * px.x, viewport.y * px.y, viewport.z};
}

// An axis with no pixels yields 0 instead of a division by zero.
Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    Vector2 px = PixelSize();
    return {px.x > 0 ? screen.x / px.x : 0, px.y > 0 ? screen.y / px.y : 0, screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Matrix4x4 Camera::WorldToDrawMatrix(const RenderTarget& target) const {
    Vector3 c = GetTransform()->Position();
    // One scale serves both axes: a target 720 high at size 5 gets 72 pixels per unit.
    float pixelsPerUnit = static_cast<float>(target.height) / (2 * ViewSize(orthographicSize));
    // Centre of the target, y flipped (draw lists run top-down), camera at the
    // centre.
    return Matrix4x4::Translate({target.width / 2.f, target.height / 2.f, 0}) *
           Matrix4x4::Scale({pixelsPerUnit, -pixelsPerUnit, 1}) * Matrix4x4::Translate({-c.x, -c.y, 0});
}

}  // namespace engine
