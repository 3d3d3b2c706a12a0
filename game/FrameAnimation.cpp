/*
 * Steps an image through a list of sprites by the game clock, wrapping at the end. Update moves on
 * by at most one frame a call, however much time has passed.
 */
#include "game/FrameAnimation.h"

#include "engine/base/Log.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace game {

void FrameAnimation::Start() {
    // The cast gives null for a plain Transform, and Update then leaves the pivot alone.
    _rectTransform = dynamic_cast<engine::ui::RectTransform*>(GetTransform());
}

void FrameAnimation::Update() {
    if (!isAnimate) return;
    if (frames.empty() || !image) {
        // Reported once per component, not every frame.
        if (!_reportedNoFrames)
            engine::Log::Error("FrameAnimation on '{0}': {1}; the flip-book does not run", Name(),
                               frames.empty() ? "frames is empty" : "no image is set");
        _reportedNoFrames = true;
        return;
    }
    double now = engine::Engine::Current().GetTime().GameTime();
    if (now - _lastTime < frameDelay) return;
    // Counts from now, so a late frame shifts the following ones instead of being caught up.
    _lastTime = now;
    _index = static_cast<int32_t>((static_cast<size_t>(_index) + 1) % frames.size());
    const std::shared_ptr<engine::Sprite>& frame = frames[static_cast<size_t>(_index)];
    image->sprite = frame;
    // An empty slot has no size or pivot to take over.
    if (!frame) return;
    image->SetNativeSize();
    if (setPivotFromSprite && _rectTransform) _rectTransform->SetPivot(frame->pivot);
}

}  // namespace game

FABULA_COMPONENT(game::FrameAnimation, {
    field("image", &game::FrameAnimation::image);
    field("frames", &game::FrameAnimation::frames);
    field("frameDelay", &game::FrameAnimation::frameDelay);
    field("isAnimate", &game::FrameAnimation::isAnimate);
    field("setPivotFromSprite", &game::FrameAnimation::setPivotFromSprite);
});
