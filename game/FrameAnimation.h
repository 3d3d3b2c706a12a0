#pragma once
// A flip-book on a canvas image: while `isAnimate` is on, the image shows the
// next of `frames` every `frameDelay` seconds of game time, at the picture's
// own size (and, if asked, with its pivot).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine::ui {
class Image;
class RectTransform;
}  // namespace engine::ui

namespace game {

class FrameAnimation : public engine::Component {
public:
    // The index of the frame shown.
    int32_t Index() const { return _index; }

    // Set by the scene.
    engine::Ref<engine::ui::Image> image;
    std::vector<std::shared_ptr<engine::Sprite>> frames;  // not empty
    float frameDelay = 0.2f;                              // seconds per frame
    bool isAnimate = false;
    bool setPivotFromSprite = false;

protected:
    void Start() override;
    void Update() override;

private:
    int32_t _index = 0;
    double _lastTime = 0;
    engine::Ref<engine::ui::RectTransform> _rectTransform;
    bool _reportedNoFrames = false;
};

}  // namespace game
