#pragma once
// Frames a level on the screen it is played on. The level is authored for
// the 20:9 reference and the main camera keeps that width in view on every
// screen (CameraOrthoSize); this component, on the level's root, draws the
// level up to `zoom` times that size, centred across the width, with its
// floor line (the root's origin) just above the strip along the bottom of the
// safe area that the answer cards take, and its tallest actor (`actionHeight`
// above the floor) below the screen's top bar: where the band between them is
// too short for that at `zoom`, the level is drawn smaller. Height to spare
// goes a third under the actors' feet and two thirds over their heads, where
// the bubbles are, as far as the backdrop still covers the screen. It follows
// changes of the screen, the camera and the safe area.
#include "engine/math/Vector.h"
#include "engine/platform/Device.h"
#include "engine/scene/Component.h"

namespace game {

class StageFraming : public engine::Component {
public:
    // Places the level for the current screen, camera and safe area now.
    void Apply();

    // How a screen frames the level: the zoom drawn and the floor line's height in screen pixels from the
    // bottom edge.
    struct Frame {
        float zoom = 1;
        float floor = 0;
    };
    // The frame for a screen of `screen` pixels on which a world unit is `pixelsPerWorld` pixels, a canvas
    // unit `canvasScale` pixels, and `insets` are kept clear.
    Frame FrameFor(engine::Vector2 screen, float pixelsPerWorld, float canvasScale,
                   engine::SafeAreaInsets insets) const;

    // Set by the level template. Lengths in the level's own units (world units before the zoom) unless
    // said otherwise; the backdrop's edges and the action are measured from the floor line.
    float zoom = 1;
    float cardStrip = 0;       // canvas units above the safe area's bottom edge that the answer cards take
    float topBar = 0;          // canvas units below the safe area's top edge that the screen's buttons take
    float actionHeight = 0;    // the tallest actor
    float backdropBottom = 0;  // where the backdrop ends below the floor line (a negative number)
    float backdropTop = 0;     // and above it

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    struct Applied {
        engine::Vector2 screen{-1, -1};
        float cameraSize = 0;
        engine::Vector3 cameraPosition;
        float canvasScale = 0;
        engine::SafeAreaInsets insets;
        bool operator==(const Applied&) const = default;
    };
    // What the placement depends on now; false when there is no main camera.
    bool Current(Applied& out) const;

    Applied _applied;
};

}  // namespace game
