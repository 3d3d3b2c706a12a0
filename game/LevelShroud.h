#pragma once
// The full-screen cover the game controller fades in before it changes or
// restarts a level and fades out afterwards, so the player never sees a level
// being destroyed, built or reset. While it is up its image catches every
// touch, so nothing below it can be pressed.
//
// It takes the look of what it covers: fading in, it shows the frame it was
// called over, so a restart or a level change dissolves from one picture into
// the next. Put up at once over nothing yet shown (the first level after the
// loading logo), it shows its backdrop, the loading logo's picture.
#include <cstdint>
#include <functional>
#include <memory>

#include "core/DIBehaviour.h"
#include "core/Inject.h"
#include "engine/scene/Ref.h"

namespace core {
class GameSettings;
}

namespace engine {
class GameObject;
class Texture;
}  // namespace engine

namespace engine::ui {
class CanvasGroup;
class Image;
}  // namespace engine::ui

namespace game {

class LevelShroud : public core::DIBehaviour {
public:
    // From transparent to opaque over levelShroudFadeDuration, catching touches from the first frame,
    // showing the frame it was called over.
    void Show(std::function<void()> onShown = {});
    // Opaque at once, catching touches; over nothing yet shown, with its backdrop.
    void ShowInstant();
    // Opaque, then after levelShroudFadeDelay to transparent over
    // levelShroudFadeDuration; touches pass again once it is out.
    void Hide(std::function<void()> onHidden = {});
    // Whether the cover catches touches.
    bool IsUp() const;
    // Whether it shows a frame it was called over (not its backdrop).
    bool ShowsPicture() const;

    // Set by the template.
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;
    engine::Ref<engine::ui::Image> image;      // full-screen, catches the touches
    engine::Ref<engine::GameObject> backdrop;  // the look over nothing yet shown
    engine::Ref<engine::ui::Image> picture;    // full-screen, shows the frame covered

protected:
    void OnAppInitialized() override;
    bool WantsFrameUpdates() const override { return false; }

private:
    FABULA_INJECTABLE(game::LevelShroud);

    float FadeDuration() const;
    float FadeDelay() const;
    void CatchInput(bool catchInput);
    // Asks for the frame about to be drawn, which shows nothing of the cover.
    void TakePicture();
    // The picture when there is one, the backdrop otherwise.
    void ShowLook(std::shared_ptr<engine::Texture> frame);

    core::Inject<core::GameSettings> _gameSettings;
    uint64_t _pictureRequest = 0;  // the latest asked for; older ones arriving late are dropped
};

}  // namespace game
