#pragma once
// The dialog after a wrong answer. Lost after the first stage, it offers to
// go on from the lost stage for coins or for a rewarded video while a ring
// counts down, and a give-up button fades in after a while. Lost in the
// first stage, there is nothing to go on with: it only counts down. When the
// countdown runs out the level restarts. The countdown stands still while a
// video plays.
//
// An offer the player cannot take looks unavailable and says why when
// tapped: too few coins, or a video closed before its end (it is not offered
// again). A video that is not ready looks unavailable too, and a tap on it
// asks for it all the same, so the ads service tells the player it is not
// ready (and reports it).
#include <cstdint>

#include "core/Inject.h"
#include "engine/runtime/Routine.h"
#include "engine/scene/Ref.h"
#include "screens/RewardedVideoOffer.h"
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

class OfferButton;

class GameLoseDialog : public ui::BaseViewController {
public:
    static constexpr float COUNTDOWN_START_DELAY = 0.1f;
    static constexpr float LOSE_IT_FADE_DURATION = 0.33f;
    static constexpr const char* NO_COINS_TEXT_ID = "lose_no_coins";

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
    engine::Ref<OfferButton> continueCoinsOffer;  // may be absent
    engine::Ref<OfferButton> viewAdsOffer;        // may be absent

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
    RewardedVideoOffer::Stage VideoStage() const { return _video.Current(); }

protected:
    void OnAppInitialized() override;
    void SetButtonListeners() override;

private:
    FABULA_INJECTABLE(screens::GameLoseDialog);

    engine::Routine UpdateTimer();
    void ShowButton(engine::ui::CanvasGroup* group, engine::ui::Button* button, bool shown);
    void ShowCoins();
    int32_t Balance() const;
    int32_t Price() const;
    // The offers' looks follow the balance, the video's fate and whether a video is ready.
    void RefreshOffers();
    void RefuseOffer(OfferButton* offer, const char* reasonTextId);
    void AdNotReadyHandler();
    // Every ending of the dialog stops listening to the ads service, which outlives it.
    void StopWatchingAds();

    core::Inject<services::player::IPlayerDataService> _playerDataService;
    core::Inject<core::GameSettings> _gameSettings;
    core::Inject<core::IDelayedCallService> _delayedCallService;
    core::Inject<services::ads::IAdsService> _adsService;
    core::Inject<services::analytics::IAnalyticsService> _analyticsService;
    float _timer = 0;
    float _timerMax = 0;
    int32_t _shownSeconds = -1;
    RewardedVideoOffer _video;
};

}  // namespace screens
