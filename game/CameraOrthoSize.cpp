/*
 * Sets the main camera's orthographic size once, from Start, so that the layout's full width fits
 * the screen. UpdateCamera checks the camera and the settings, and SizeFor does the arithmetic.
 * There are no frame updates, so a later change of screen size needs another call to UpdateCamera.
 */
#include "game/CameraOrthoSize.h"

#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/resources/TypeRegistry.h"

namespace game {

void CameraOrthoSize::Start() {
    UpdateCamera();
}

float CameraOrthoSize::SizeFor(float screenWidth, float screenHeight) const {
    if (screenWidth <= 0 || screenHeight <= 0 || originalAspectHeight <= 0) return originalSize;
    // Keeps the visible width constant: a 20:9 layout of size 5 on a 1600 x 900 screen gives 2.222
    // x 5 / 1.778 = 6.25.
    return (originalAspectWidth / originalAspectHeight) * originalSize / (screenWidth / screenHeight);
}

void CameraOrthoSize::UpdateCamera() {
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) {
        engine::Log::Warning("CameraOrthoSize on '{0}': there is no main camera to fit", Name());
        return;
    }
    if (originalAspectWidth <= 0 || originalAspectHeight <= 0 || originalSize <= 0) {
        engine::Log::Error(
            "CameraOrthoSize on '{0}': originalAspectWidth {1}, originalAspectHeight {2} and originalSize {3} must "
            "be positive; the camera keeps its size",
            Name(), originalAspectWidth, originalAspectHeight, originalSize);
        return;
    }
    engine::Vector2 screen = camera->PixelSize();
    camera->orthographicSize = SizeFor(screen.x, screen.y);
}

}  // namespace game

FABULA_COMPONENT(game::CameraOrthoSize, {
    field("originalAspectWidth", &game::CameraOrthoSize::originalAspectWidth);
    field("originalAspectHeight", &game::CameraOrthoSize::originalAspectHeight);
    field("originalSize", &game::CameraOrthoSize::originalSize);
});
