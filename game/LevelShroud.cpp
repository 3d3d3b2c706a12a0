/*
 * Raises and lowers a cover by driving two things: the image's raycastTarget, which is also the
 * state IsUp reports, and the canvas group's alpha. Show starts catching input before it fades in,
 * while Hide stops catching only once its fade-out is over. Show, ShowInstant and Hide stop a fade
 * still running on the group before they set alpha. Without a group the callbacks run at once,
 * inside the call.
 */
#include "game/LevelShroud.h"

#include "core/GameSettings.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UITweens.h"

namespace game {

void LevelShroud::OnAppInitialized() {
    CatchInput(false);
}

float LevelShroud::FadeDuration() const {
    return _gameSettings ? _gameSettings->levelShroudFadeDuration : core::GameSettings().levelShroudFadeDuration;
}

float LevelShroud::FadeDelay() const {
    return _gameSettings ? _gameSettings->levelShroudFadeDelay : core::GameSettings().levelShroudFadeDelay;
}

void LevelShroud::CatchInput(bool catchInput) {
    if (image) image->raycastTarget = catchInput;
}

bool LevelShroud::IsUp() const {
    return image && image->raycastTarget;
}

void LevelShroud::Show(std::function<void()> onShown) {
    CatchInput(true);
    engine::ui::CanvasGroup* group = canvasGroup.Get();
    if (!group) {
        if (onShown) onShown();
        return;
    }
    engine::Tweens::Kill(group);
    group->alpha = 0;
    engine::ui::UITweens::Fade(group, 1, FadeDuration()).OnComplete(std::move(onShown));
}

void LevelShroud::ShowInstant() {
    CatchInput(true);
    if (engine::ui::CanvasGroup* group = canvasGroup.Get()) {
        engine::Tweens::Kill(group);
        group->alpha = 1;
    }
}

void LevelShroud::Hide(std::function<void()> onHidden) {
    engine::ui::CanvasGroup* group = canvasGroup.Get();
    auto done = [this, onHidden = std::move(onHidden)] {
        // Released before the callback, so an onHidden that calls Show again keeps the input
        // catching that Show turns on.
        CatchInput(false);
        if (onHidden) onHidden();
    };
    if (!group) {
        done();
        return;
    }
    engine::Tweens::Kill(group);
    // Hide starts from full opacity even if Show was still partway.
    group->alpha = 1;
    engine::ui::UITweens::Fade(group, 0, FadeDuration()).SetDelay(FadeDelay()).OnComplete(std::move(done));
}

}  // namespace game

FABULA_COMPONENT(game::LevelShroud, {
    field("canvasGroup", &game::LevelShroud::canvasGroup);
    field("image", &game::LevelShroud::image);
});
FABULA_INJECTION(game::LevelShroud, {
    inject.Base<core::DIBehaviour>();
    inject.Private("_gameSettings", &game::LevelShroud::_gameSettings);
});
