#pragma once
// A speech, thought or action bubble: a background picture and a localized
// text shown next to a character. It follows its bone on screen every frame
// (world -> screen -> the game controller's bubble canvas), comes in with its
// scale and/or opacity animation after the record's delay, stays for the
// record's duration and goes out with the second animation. It is not
// destroyed when hidden: the bubble container is cleared at the next stage or
// level change. A bubble whose level has gone destroys itself.
#include <string>

#include "core/AnimationCurveSettings.h"
#include "core/BubbleData.h"
#include "core/DIBehaviour.h"
#include "core/Inject.h"
#include "engine/math/Vector.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Easing.h"

namespace core {
class GameSettings;
}

namespace engine {
class AnimationCurve;
}

namespace engine::skeleton {
class Bone;
class SkeletonAnimation;
}  // namespace engine::skeleton

namespace engine::ui {
class Canvas;
class CanvasGroup;
class Image;
class Text;
}  // namespace engine::ui

namespace services::localization {
class ILocaleService;
}

namespace game {

class Bubble : public core::DIBehaviour {
public:
    static constexpr const char* NO_ANIMATION_WARNING = "No animation selected for bubble";

    // Shows the record's text at the bone of `skeletonRenderer`, then starts
    // the show animation and the stay timer.
    void Init(const core::BubbleData& bubbleData, const engine::skeleton::Bone* bone,
              engine::skeleton::SkeletonAnimation* skeletonRenderer);
    void StartShowAnimation();
    void StartHideAnimation();

    // A world position in the canvas's space: through the main camera to a
    // screen point, then into the canvas's rectangle with the canvas's own camera.
    static engine::Vector3 WorldToUISpace(const engine::ui::Canvas& canvas, engine::Vector3 worldPos);
    // The curve as a tween's easing: its value at t / d x T (read backwards,
    // T - t / d x T, when `isOut`), T being the time of its last key.
    static engine::EaseFunction GetEaseFunction(const engine::AnimationCurve& animationCurve, bool isOut);

    std::string Text() const;
    void SetText(std::string text);
    const core::BubbleData& Data() const { return _bubbleData; }
    // Seconds shown so far, counted after the delay.
    float ShownTime() const { return _time; }
    // Places the bubble on its bone now (it does so every frame by itself).
    void FollowBone();

    // Set by the bubble template.
    engine::Ref<engine::ui::Text> bubbleText;
    engine::Ref<engine::ui::Image> background;
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;

protected:
    void LateUpdate() override;

private:
    FABULA_INJECTABLE(game::Bubble);

    const core::AnimationCurveSettings& ScaleSettings() const;
    const core::AnimationCurveSettings& AlphaSettings() const;
    // Sets the start value of each enabled animation and tweens it to its end value.
    void Animate(bool show);
    engine::Routine StayTimer();

    core::Inject<core::GameSettings> _gameSettings;
    core::Inject<services::localization::ILocaleService> _localeService;
    core::BubbleData _bubbleData;
    const engine::skeleton::Bone* _bone = nullptr;
    engine::Ref<engine::skeleton::SkeletonAnimation> _skeletonRenderer;
    float _time = 0;
};

}  // namespace game
