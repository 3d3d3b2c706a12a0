/*
 * Translates between the notification bus and the widgets of the running level. OnAppInitialized
 * subscribes one handler to each game notification, and those handlers drive the answer panel and
 * the stage bar. A tapped answer travels the other way: from the panel's onAnswerClicked through
 * OnButtonAnswerClicked to the bus. The panel's active flag and scale are shared by the show and
 * hide paths, so a show has to stop a running hide first.
 */
#include "screens/GameScreen.h"

#include <vector>

#include "core/AudioTypes.h"
#include "core/NotificationParams.h"
#include "core/StageAnswerData.h"
#include "engine/base/Log.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "screens/BlockProgressBar.h"
#include "screens/GameWindowAnswers.h"
#include "screens/GameWindowStages.h"
#include "services/audio/ISoundService.h"
#include "ui/ShownViews.h"

namespace screens {

using core::NotificationType;

void GameScreen::OnAppInitialized() {
    BaseViewController::OnAppInitialized();
    Subscribe(NotificationType::GameShowLevelStages, {this, &GameScreen::GameShowLevelStagesHandler});
    Subscribe(NotificationType::GameShowAnswers, {this, &GameScreen::GameShowAnswersHandler});
    Subscribe(NotificationType::GameBlockAnswers, {this, &GameScreen::GameBlockAnswersHandler});
    Subscribe(NotificationType::GameShowSelectedAnswer, {this, &GameScreen::GameShowSelectedAnswerHandler});
    Subscribe(NotificationType::GameHideAnswers, {this, &GameScreen::GameHideAnswersHandler});
    Subscribe(NotificationType::GameStageComplete, {this, &GameScreen::GameStageCompleteHandler});
    if (answerContainer)
        answerContainer->onAnswerClicked.AddListener([this](int32_t answer) { OnButtonAnswerClicked(answer); });
}

void GameScreen::SetButtonListeners() {
    if (buttonBack) buttonBack->onClick.AddListener([this] { OnButtonBackClicked(); });
    if (buttonLevels) buttonLevels->onClick.AddListener([this] { OnButtonLevelsClicked(); });
    if (buttonSettings) buttonSettings->onClick.AddListener([this] { OnButtonSettingsClicked(); });
}

// The panel stays inactive until the first GameShowAnswers, so a hide request before that plays no
// sound.
void GameScreen::Start() {
    if (answerContainer) answerContainer->GetGameObject()->SetActive(false);
}

void GameScreen::OnButtonBackClicked() {
    PlayButtonSound();
    // Calls the hide directly instead of sending GameHideAnswers, so leaving the level plays the
    // button sound without the popup sound.
    HideAnswers();
    StopAllCoroutines();
    Dispatch(NotificationType::GameShowMainMenu);
    CloseDialog(false);
}

void GameScreen::OnButtonLevelsClicked() {
    PlayButtonSound();
    ShowView(core::ViewName::LevelsListDialog);
}

void GameScreen::OnButtonSettingsClicked() {
    PlayButtonSound();
    ShowView(core::ViewName::SettingsDialog);
}

void GameScreen::OnButtonAnswerClicked(int32_t answer) {
    engine::Log::Info("Answer {0}", answer);
    // Blocking is sent before the answer is reported, so the panel is told to refuse further taps
    // before anyone reacts to this one. The block comes back to this view through
    // GameBlockAnswersHandler.
    Dispatch(NotificationType::GameBlockAnswers);
    Dispatch(NotificationType::GameOnAnswer, core::NotificationParams::Get(answer));
}

void GameScreen::HideAnswers() {
    engine::Log::Info("HideAnswers begin");
    if (!answerContainer) return;
    engine::GameObject* panel = answerContainer->GetGameObject();
    // The tween can outlive the panel, so its end callback holds a Ref that it can test, not the
    // raw pointer.
    engine::Ref<engine::GameObject> hidden(panel);
    engine::Tweens::Scale(panel->GetTransform(), engine::Vector3::Zero(), HIDE_ANSWERS_DURATION)
        .SetUnscaled()
        .OnComplete([hidden] {
            if (hidden) hidden->SetActive(false);
            engine::Log::Info("HideAnswers end");
        });
}

void GameScreen::GameShowLevelStagesHandler(NotificationType, const core::NotificationParamsPtr& params) {
    // Missing params or data of another type give an empty optional, and the stage bar is left as
    // it was.
    std::optional<int32_t> count = params ? params->DataAs<int32_t>() : std::nullopt;
    if (count && gameWindowStages) gameWindowStages->Init(*count);
}

void GameScreen::GameShowAnswersHandler(NotificationType, const core::NotificationParamsPtr& params) {
    engine::Log::Info("Show Idle animation GameShowAnswersHandler");
    const auto* answers = params ? params->DataAs<std::vector<core::StageAnswerData>>() : nullptr;
    if (!answerContainer || !answers) return;
    engine::GameObject* panel = answerContainer->GetGameObject();
    // A hide still running must not deactivate the new answers when it ends.
    engine::Tweens::Kill(panel);
    // The panel is activated and filled before it grows, so the animation already shows the new
    // answers.
    panel->SetActive(true);
    answerContainer->Init(*answers);
    // The scale may be full from the last stage or partial from a killed hide; starting at zero
    // makes each show grow from nothing.
    panel->GetTransform()->SetLocalScale(engine::Vector3::Zero());
    engine::Tweens::Scale(panel->GetTransform(), engine::Vector3::One(), SHOW_ANSWERS_DURATION)
        .SetEase(engine::Ease::OutBounce)
        .SetUnscaled();
    if (_soundService) _soundService->PlaySound(core::SoundType::ShowPopup, false, false);
}

void GameScreen::GameBlockAnswersHandler(NotificationType, const core::NotificationParamsPtr&) {
    if (answerContainer) answerContainer->BlockAnswers();
}

void GameScreen::GameShowSelectedAnswerHandler(NotificationType, const core::NotificationParamsPtr&) {
    if (answerContainer) answerContainer->ShowCorrectAnswer();
}

void GameScreen::GameHideAnswersHandler(NotificationType, const core::NotificationParamsPtr&) {
    // The flag is read before HideAnswers, whose tween clears it at the end. With the panel
    // inactive the sound is skipped, but the hide still runs.
    if (_soundService && answerContainer && answerContainer->GetGameObject()->ActiveSelf())
        _soundService->PlaySound(core::SoundType::HidePopup, false, false);
    HideAnswers();
}

void GameScreen::GameStageCompleteHandler(NotificationType, const core::NotificationParamsPtr& params) {
    // The number is passed on as a total, not a step: a notification carrying 3 sets the bar to 3,
    // whatever it showed before.
    std::optional<int32_t> completed = params ? params->DataAs<int32_t>() : std::nullopt;
    if (!completed || !gameWindowStages) return;
    if (BlockProgressBar* bar = gameWindowStages->blockProgressBar.Get()) bar->SetProgress(*completed);
}

}  // namespace screens

FABULA_SHOWS_VIEW(core::ViewName::LevelsListDialog, screens::GameScreen);
FABULA_SHOWS_VIEW(core::ViewName::SettingsDialog, screens::GameScreen);

FABULA_COMPONENT(screens::GameScreen, {
    field.Base<ui::BaseViewController>();
    field("answerContainer", &screens::GameScreen::answerContainer);
    field("gameWindowStages", &screens::GameScreen::gameWindowStages);
    field("buttonBack", &screens::GameScreen::buttonBack);
    field("buttonLevels", &screens::GameScreen::buttonLevels);
    field("buttonSettings", &screens::GameScreen::buttonSettings);
});
