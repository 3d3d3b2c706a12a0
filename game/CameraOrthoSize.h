#pragma once
// Fits the main camera to the screen when the scene starts: the scene is laid
// out for one aspect ratio at one orthographic size, and a narrower screen
// gets a larger size so that the full width of the layout stays in view.
#include "engine/scene/Component.h"

namespace game {

class CameraOrthoSize : public engine::Component {
public:
    // (originalAspectWidth / originalAspectHeight) x originalSize / (screen width / screen height).
    void UpdateCamera();
    // The size for a screen of that many pixels (originalSize for an empty screen).
    float SizeFor(float screenWidth, float screenHeight) const;

    // Set by the scene.
    float originalAspectWidth = 20;
    float originalAspectHeight = 9;
    float originalSize = 5;  // half the visible height at the layout's ratio, in world units

protected:
    void Start() override;
    bool WantsFrameUpdates() const override { return false; }
};

}  // namespace game
