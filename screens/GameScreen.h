#pragma once
// The view over a running level: back to the main menu, the level list and
// the settings at the top, the stage bar, and the answer panel in which each
// stage's answers appear. It holds no game state: it follows the game
// controller's notifications and reports the chosen answer on the bus.
#include <cstdint>

#include "core/NotificationHandler.h"
#include "engine/scene/Ref.h"
#include "ui/BaseViewController.h"

namespace engine::ui {
class Button;
}

namespace screens {

class GameWindowAnswers;
class GameWindowStages;

class GameScreen : public ui::BaseViewController {
public:
    static constexpr float SHOW_ANSWERS_DURATION = 0.5f;
    static constexpr float HIDE_ANSWERS_DURATION = 0.2f;

    // Set by the template.
    engine::Ref<GameWindowAnswers> answerContainer;
    engine::Ref<GameWindowStages> gameWindowStages;
    engine::Ref<engine::ui::Button> buttonBack;
    engine::Ref<engine::ui::Button> buttonLevels;
    engine::Ref<engine::ui::Button> buttonSettings;

    void OnButtonBackClicked();
    void OnButtonLevelsClicked();
    void OnButtonSettingsClicked();
    void OnButtonAnswerClicked(int32_t answer);
    // Shrinks the panel away and deactivates it.
    void HideAnswers();

protected:
    void OnAppInitialized() override;
    void SetButtonListeners() override;
    void Start() override;

private:
    void GameShowLevelStagesHandler(core::NotificationType type, const core::NotificationParamsPtr& params);
    void GameShowAnswersHandler(core::NotificationType type, const core::NotificationParamsPtr& params);
    void GameBlockAnswersHandler(core::NotificationType type, const core::NotificationParamsPtr& params);
    void GameShowSelectedAnswerHandler(core::NotificationType type, const core::NotificationParamsPtr& params);
    void GameHideAnswersHandler(core::NotificationType type, const core::NotificationParamsPtr& params);
    void GameStageCompleteHandler(core::NotificationType type, const core::NotificationParamsPtr& params);
};

}  // namespace screens
