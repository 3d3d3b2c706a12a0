#pragma once
// The full-screen cover the game controller fades in before it changes or
// restarts a level and fades out afterwards, so the player never sees a level
// being destroyed, built or reset. While it is up its image catches every
// touch, so nothing below it can be pressed.
#include <functional>

#include "core/DIBehaviour.h"
#include "core/Inject.h"
#include "engine/scene/Ref.h"

namespace core {
class GameSettings;
}

namespace engine::ui {
class CanvasGroup;
class Image;
}  // namespace engine::ui

namespace game {

class LevelShroud : public core::DIBehaviour {
public:
    // From transparent to opaque over levelShroudFadeDuration, catching touches from the first frame.
    void Show(std::function<void()> onShown = {});
    // Opaque at once, catching touches.
    void ShowInstant();
    // Opaque, then after levelShroudFadeDelay to transparent over
    // levelShroudFadeDuration; touches pass again once it is out.
    void Hide(std::function<void()> onHidden = {});
    // Whether the cover catches touches.
    bool IsUp() const;

    // Set by the template.
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;
    engine::Ref<engine::ui::Image> image;

protected:
    void OnAppInitialized() override;
    bool WantsFrameUpdates() const override { return false; }

private:
    FABULA_INJECTABLE(game::LevelShroud);

    float FadeDuration() const;
    float FadeDelay() const;
    void CatchInput(bool catchInput);

    core::Inject<core::GameSettings> _gameSettings;
};

}  // namespace game
