/*
 * Fades a full-screen cover in and out through its canvas group's alpha, while the image's
 * raycastTarget both catches touches and serves as the record that the cover is up. What it shows
 * is either a captured frame or the backdrop. The frame arrives later through a callback, so each
 * request is numbered, and showing, putting up at once or finishing a hide can outdate one still
 * on its way. Without a canvas group, Show and Hide skip the fade and call back at once.
 */
#include "game/LevelShroud.h"

#include "core/GameSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UITweens.h"

namespace game {

void LevelShroud::OnAppInitialized() {
    CatchInput(false);
    ShowLook(nullptr);
}

float LevelShroud::FadeDuration() const {
    // Without injected settings the default of a freshly made GameSettings applies.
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

bool LevelShroud::ShowsPicture() const {
    const engine::ui::Image* shown = picture.Get();
    return shown && shown->sprite && shown->GetGameObject()->ActiveSelf();
}

void LevelShroud::TakePicture() {
    const uint64_t request = ++_pictureRequest;
    // Both looks are switched off until the frame arrives, so neither can be seen in the picture
    // being taken.
    if (engine::ui::Image* shown = picture.Get()) shown->GetGameObject()->SetActive(false);
    if (engine::GameObject* look = backdrop.Get()) look->SetActive(false);
    // The frame comes after this call has returned, when the cover may be gone, so the callback
    // holds a Ref and checks it instead of using a bare pointer.
    engine::Ref<LevelShroud> self(this);
    engine::Renderer::Current().CaptureNextFrame([self, request](std::shared_ptr<engine::Texture> frame) {
        if (LevelShroud* shroud = self.Get(); shroud && request == shroud->_pictureRequest)
            shroud->ShowLook(std::move(frame));
    });
}

void LevelShroud::ShowLook(std::shared_ptr<engine::Texture> frame) {
    engine::ui::Image* shown = picture.Get();
    if (shown) {
        shown->sprite = frame ? engine::Sprite::Create(std::move(frame)) : nullptr;
        shown->GetGameObject()->SetActive(shown->sprite != nullptr);
    }
    // The backdrop is on exactly when no picture is, also when the template has no picture image.
    if (engine::GameObject* look = backdrop.Get()) look->SetActive(!shown || !shown->sprite);
}

void LevelShroud::Show(std::function<void()> onShown) {
    CatchInput(true);
    engine::ui::CanvasGroup* group = canvasGroup.Get();
    if (!group) {
        if (onShown) onShown();
        return;
    }
    // A fade still running would go on writing the alpha set below.
    engine::Tweens::Kill(group);
    group->alpha = 0;
    TakePicture();
    engine::ui::UITweens::Fade(group, 1, FadeDuration()).OnComplete(std::move(onShown));
}

void LevelShroud::ShowInstant() {
    CatchInput(true);
    // Already showing what it was called over (a level loaded behind a cover that is up): it keeps it.
    if (!ShowsPicture()) {
        // Outdates a frame still on its way, which would otherwise replace the backdrop when it
        // arrived.
        ++_pictureRequest;
        ShowLook(nullptr);
    }
    if (engine::ui::CanvasGroup* group = canvasGroup.Get()) {
        engine::Tweens::Kill(group);
        group->alpha = 1;
    }
}

void LevelShroud::Hide(std::function<void()> onHidden) {
    engine::ui::CanvasGroup* group = canvasGroup.Get();
    // The cover is reset before the callback runs, so onHidden finds IsUp false and may call Show
    // again without its new state being cleared afterwards.
    auto done = [this, onHidden = std::move(onHidden)] {
        CatchInput(false);
        // The picture is a screen's worth of pixels: it goes once it is out of sight.
        ++_pictureRequest;
        ShowLook(nullptr);
        if (onHidden) onHidden();
    };
    if (!group) {
        done();
        return;
    }
    engine::Tweens::Kill(group);
    // Starts from opaque even when a fade-in was cut short. Touches are let through only in done,
    // so a raised cover catches them during the delay and the whole fade.
    group->alpha = 1;
    engine::ui::UITweens::Fade(group, 0, FadeDuration()).SetDelay(FadeDelay()).OnComplete(std::move(done));
}

}  // namespace game

FABULA_COMPONENT(game::LevelShroud, {
    field("canvasGroup", &game::LevelShroud::canvasGroup);
    field("image", &game::LevelShroud::image);
    field("backdrop", &game::LevelShroud::backdrop);
    field("picture", &game::LevelShroud::picture);
});
FABULA_INJECTION(game::LevelShroud, {
    inject.Base<core::DIBehaviour>();
    inject.Private("_gameSettings", &game::LevelShroud::_gameSettings);
});
