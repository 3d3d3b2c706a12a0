/*
 * Turns clicks of the button on its own object into an answer event. The listener added at
 * start-up leads to Clicked, which plays the sound and passes this object to onClick. isBlocked is
 * only read here, so whoever handles the answer has to set it. SetCorrectState is a separate step
 * that changes the look and leaves isBlocked alone.
 */
#include "screens/AnswerButton.h"

#include "core/AudioTypes.h"
#include "engine/render/Material.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "services/audio/ISoundService.h"

namespace screens {

void AnswerButton::OnAppInitialized() {
    if (engine::ui::Button* button = Button()) button->onClick.AddListener([this] { Clicked(); });
}

engine::ui::Button* AnswerButton::Button() const {
    return GetComponent<engine::ui::Button>();
}

void AnswerButton::Clicked() {
    if (isBlocked) return;
    if (_soundService) _soundService->PlaySound(core::SoundType::Answer, false, false);
    onClick.Invoke(GetGameObject());
}

void AnswerButton::SetCorrectState() {
    engine::GameObject* mark = isCorrect ? checkMark.Get() : crossMark.Get();
    if (!isCorrect) {
        if (image) image->material = grayScaleMaterial;
        if (imageButton) imageButton->material = grayScaleMaterial;
    }
    // The grey look is applied before this check, so a wrong answer turns grey even without a
    // cross.
    if (!mark) return;
    // Starts from zero so the mark grows to full size; unscaled time lets it do so even while game
    // time is stopped.
    mark->GetTransform()->SetLocalScale(engine::Vector3::Zero());
    engine::Tweens::Scale(mark->GetTransform(), engine::Vector3::One(), MARK_DURATION).SetUnscaled();
}

}  // namespace screens

FABULA_COMPONENT(screens::AnswerButton, {
    field("image", &screens::AnswerButton::image);
    field("imageButton", &screens::AnswerButton::imageButton);
    field("grayScaleMaterial", &screens::AnswerButton::grayScaleMaterial);
    field("checkMark", &screens::AnswerButton::checkMark);
    field("crossMark", &screens::AnswerButton::crossMark);
    field("isCorrect", &screens::AnswerButton::isCorrect);
    field("isBlocked", &screens::AnswerButton::isBlocked);
});
FABULA_INJECTION(screens::AnswerButton, {
    inject.Base<core::DIBehaviour>();
    inject.Private("_soundService", &screens::AnswerButton::_soundService);
});
