/*
 * Fits a level between the answer cards and the top bar by scaling and moving its root. Current
 * takes a snapshot of screen, camera, canvas scale and safe area, FrameFor turns those values into
 * a zoom and a floor height in pixels, and Apply converts them to world units and keeps the
 * snapshot. LateUpdate places the level again only when a new snapshot differs.
 */
#include "game/StageFraming.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "game/GameController.h"

namespace game {

StageFraming::Frame StageFraming::FrameFor(engine::Vector2 screen, float pixelsPerWorld, float canvasScale,
                                           engine::SafeAreaInsets insets) const {
    const float strip = static_cast<float>(insets.bottom) + cardStrip * canvasScale;
    // With a screen 2400 pixels high, no insets, canvasScale 1, cardStrip 400 and topBar 200, the
    // band is 1800. At 100 pixels per world unit and zoom 2, an actionHeight of 6 takes 1200, so a
    // third of the spare 600 lifts the floor from 400 to 600.
    const float band = screen.y - static_cast<float>(insets.top) - topBar * canvasScale - strip;
    Frame frame{zoom, strip};
    if (actionHeight > 0 && band > 0) frame.zoom = std::min(zoom, band / (actionHeight * pixelsPerWorld));
    const float perUnit = pixelsPerWorld * frame.zoom;
    frame.floor += std::max(0.f, band - actionHeight * perUnit) / 3;
    // Height to spare goes under the feet only as far as the backdrop still fills the screen.
    const float highest = -backdropBottom * perUnit;
    const float lowest = screen.y - backdropTop * perUnit;
    // A backdrop shorter than the screen makes the bounds cross, and std::clamp is undefined for
    // crossed bounds, so the floor then stays as computed.
    if (lowest <= highest) frame.floor = std::clamp(frame.floor, lowest, highest);
    frame.floor = std::max(frame.floor, strip);
    return frame;
}

bool StageFraming::Current(Applied& out) const {
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) return false;
    out.screen = camera->PixelSize();
    out.cameraSize = camera->orthographicSize;
    out.cameraPosition = camera->GetTransform()->Position();
    // The strip and the top bar are measured on the game's canvases, which all scale alike; a level shown
    // without the game measures them at the reference scale.
    const GameController* controller = GameController::instance;
    const engine::ui::Canvas* canvas = controller ? controller->bubbleCanvas.Get() : nullptr;
    out.canvasScale = canvas ? canvas->ScaleFactorFor(out.screen) : 1;
    out.insets = engine::Device::SafeArea();
    return true;
}

void StageFraming::Apply() {
    Applied now;
    if (!Current(now) || now.screen.y <= 0 || now.cameraSize <= 0) return;
    const float pixelsPerWorld = now.screen.y / (2 * now.cameraSize);
    const Frame frame = FrameFor(now.screen, pixelsPerWorld, now.canvasScale, now.insets);
    engine::Transform* transform = GetTransform();
    const float z = transform->Position().z;
    transform->SetLocalScale({frame.zoom, frame.zoom, 1});
    transform->SetPosition(
        {now.cameraPosition.x, now.cameraPosition.y - now.cameraSize + frame.floor / pixelsPerWorld, z});
    // Stored only after a placement, so an Apply that returned early is tried again in the next
    // late update.
    _applied = now;
}

void StageFraming::Awake() {
    // Framed before its first frame is drawn.
    Apply();
}

void StageFraming::LateUpdate() {
    Applied now;
    // The template's own fields are not compared; after changing one, call Apply to show it.
    if (Current(now) && !(now == _applied)) Apply();
}

}  // namespace game

FABULA_COMPONENT(game::StageFraming, {
    field("zoom", &game::StageFraming::zoom).Range(0.01, 100);
    field("cardStrip", &game::StageFraming::cardStrip);
    field("topBar", &game::StageFraming::topBar);
    field("actionHeight", &game::StageFraming::actionHeight);
    field("backdropBottom", &game::StageFraming::backdropBottom);
    field("backdropTop", &game::StageFraming::backdropTop);
});
