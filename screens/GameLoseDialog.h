#pragma once
// The dialog after a wrong answer. Lost after the first stage, it offers to
// go on from the lost stage for coins or for a rewarded video while a ring
// counts down, and a give-up button fades in after a while. Lost in the
// first stage, there is nothing to go on with: it only counts down. When the
// countdown runs out the level restarts. The countdown stands still while a
// video plays.
#include <cstdint>

#include "core/Inject.h"
#include "engine/runtime/Routine.h"
#include "engine/scene/Ref.h"
#include "ui/BaseViewController.h"

namespace core {
class GameSettings;
class IDelayedCallService;
}  // namespace core
namespace engine::ui {
class Button;
class CanvasGroup;
class Image;
class Text;
}  // namespace engine::ui
namespace services::ads {
class IAdsService;
}
namespace services::analytics {
class IAnalyticsService;
}
namespace services::player {
class IPlayerDataService;
}

namespace screens {

class GameLoseDialog : public ui::BaseViewController {
public:
    static constexpr float COUNTDOWN_START_DELAY = 0.1f;
    static constexpr float LOSE_IT_FADE_DURATION = 0.33f;

    // Set by the template.
    engine::Ref<engine::GameObject> header;        // with the offers to go on
    engine::Ref<engine::GameObject> singleHeader;  // without them; may be absent
    engine::Ref<engine::ui::Image> ringImage;
    engine::Ref<engine::GameObject> playerCoins;
    engine::Ref<engine::ui::Text> playerCoinsText;
    engine::Ref<engine::ui::Text> continueCoinsText;
    engine::Ref<engine::ui::Button> buttonViewAds;
    engine::Ref<engine::ui::Button> buttonContinue;
    engine::Ref<engine::ui::Button> buttonLoseIt;
    engine::Ref<engine::ui::CanvasGroup> buttonViewAdsCanvasGroup;
    engine::Ref<engine::ui::CanvasGroup> buttonContinueCanvasGroup;
    engine::Ref<engine::ui::CanvasGroup> buttonLoseItCanvasGroup;
    engine::Ref<engine::ui::Text> timerText;

    void OnButtonContinueClicked();
    void OnButtonViewAdsClicked();
    void OnContinueVideoRewarded();
    void OnButtonLoseItClicked();
    void Continue();
    void Restart();
    void ShowLoseItButton();
    void UpdateTimerText();
    // The lose dialog ends only by its buttons or its countdown: the back key does nothing.
    void OnBackPressed() override {}

    float Timer() const { return _timer; }
    float TimerMax() const { return _timerMax; }

protected:
    void OnAppInitialized() override;
    void SetButtonListeners() override;

private:
    FABULA_INJECTABLE(screens::GameLoseDialog);

    engine::Routine UpdateTimer();
    void ShowButton(engine::ui::CanvasGroup* group, engine::ui::Button* button, bool shown);
    void ShowCoins();

    core::Inject<services::player::IPlayerDataService> _playerDataService;
    core::Inject<core::GameSettings> _gameSettings;
    core::Inject<core::IDelayedCallService> _delayedCallService;
    core::Inject<services::ads::IAdsService> _adsService;
    core::Inject<services::analytics::IAnalyticsService> _analyticsService;
    float _timer = 0;
    float _timerMax = 0;
    int32_t _shownSeconds = -1;
};

}  // namespace screens
