/*
 * Keeps a list of fingers from press to the frame after release. Each Input phase first drops the
 * lifted ones and resets the others' start-of-frame positions, then applies the platform's pointer
 * events in order, firing down and up as they come. The gesture event goes out last, with the
 * final positions of the frame.
 */
#include "engine/input/Gestures.h"

#include <algorithm>

#include "engine/render/PlatformEvents.h"
#include "engine/ui/EventSystem.h"

namespace engine::input {

Gestures::Gestures() {
    Engine::Current().Extension<PlatformEvents>();
}

Vector2 Gestures::ScreenDelta(const std::vector<Finger>& fingers) {
    // No fingers give the default vector instead of a division by zero.
    if (fingers.empty()) return {};
    Vector2 sum;
    for (const Finger& f : fingers) sum += f.ScreenDelta();
    return sum / static_cast<float>(fingers.size());
}

void Gestures::OnFramePhase(FramePhase phase) {
    if (phase == FramePhase::Input) ProcessFrame();
}

void Gestures::ProcessFrame() {
    // Fingers lifted last frame are gone; the others start the frame where they are.
    std::erase_if(_fingers, [](const Finger& f) { return f.up; });
    float dt = Engine::Current().GetTime().UnscaledDeltaTime();
    for (Finger& f : _fingers) {
        f.lastScreenPosition = f.screenPosition;
        f.down = false;
        f.age += dt;
    }
    // Lifted fingers are passed over, so an id released and pressed again within one frame starts
    // a second finger beside the lifted one.
    auto find = [this](int id) {
        return std::find_if(_fingers.begin(), _fingers.end(), [id](const Finger& f) { return f.index == id && !f.up; });
    };
    std::vector<PlatformEvent> events = PlatformEvents::Current().Events();
    for (const PlatformEvent& e : events) {
        if (e.type == PlatformEventType::PointerDown) {
            // A repeated press of a finger already down is ignored, keeping its start position and
            // age.
            if (find(e.pointerId) != _fingers.end()) continue;
            Finger f;
            f.index = e.pointerId;
            f.screenPosition = f.startScreenPosition = f.lastScreenPosition = e.position;
            f.down = true;
            if (auto* events = Engine::Current().FindExtension<ui::EventSystem>())
                f.startedOverGui = events->Raycast(e.position) != nullptr;
            _fingers.push_back(f);
            onFingerDown.Invoke(_fingers.back());
        } else if (e.type == PlatformEventType::PointerMove) {
            if (auto it = find(e.pointerId); it != _fingers.end()) it->screenPosition = e.position;
        } else if (e.type == PlatformEventType::PointerUp) {
            if (auto it = find(e.pointerId); it != _fingers.end()) {
                it->screenPosition = e.position;
                it->up = true;
                Finger lifted = *it;
                onFingerUp.Invoke(lifted);
            }
        }
    }
    if (!_fingers.empty()) {
        // Listeners get a copy, which stays valid if one of them causes _fingers to change.
        std::vector<Finger> snapshot = _fingers;
        onGesture.Invoke(snapshot);
    }
}

}  // namespace engine::input
