#pragma once
// Touch gestures from the platform's pointer events: a finger-down event when
// a finger (or the mouse button) goes down, and once a frame, while any finger
// is down, a gesture event with every finger and how far it moved this frame.
// A finger lifted this frame is still in that frame's gesture (marked up).
#include <vector>

#include "engine/math/Vector.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/UIEvent.h"

namespace engine::input {

struct Finger {
    int index = 0;           // the pointer id (-1 for the mouse)
    Vector2 screenPosition;  // pixels, origin bottom-left, y up
    Vector2 startScreenPosition;
    Vector2 lastScreenPosition;   // at the start of this frame
    bool down = false;            // went down this frame
    bool up = false;              // lifted this frame
    bool startedOverGui = false;  // pressed over a canvas raycast target
    float age = 0;                // seconds since it went down (unscaled)

    Vector2 ScreenDelta() const { return screenPosition - lastScreenPosition; }
    Vector2 SwipeDelta() const { return screenPosition - startScreenPosition; }
};

class Gestures : public EngineExtension {
public:
    Gestures();
    static Gestures& Current() { return Engine::Current().Extension<Gestures>(); }

    ui::UIEvent<const Finger&> onFingerDown;
    ui::UIEvent<const Finger&> onFingerUp;
    ui::UIEvent<const std::vector<Finger>&> onGesture;

    const std::vector<Finger>& Fingers() const { return _fingers; }
    // The average movement of the fingers this frame.
    static Vector2 ScreenDelta(const std::vector<Finger>& fingers);

    // Reads this frame's platform events (the Input phase does this).
    void ProcessFrame();
    void OnFramePhase(FramePhase phase) override;

private:
    std::vector<Finger> _fingers;
};

}  // namespace engine::input
