#pragma once
// The dialog after a won level. The level's coins are already on the balance
// when it opens: it counts the balance up to them, shows the reward and the
// bonus of coinsRewardMulti times the reward for a rewarded video, plays the
// celebration, and only after a pause lets the player go on to the next level
// or play the same level again.
//
// The bonus can be taken once. Once it cannot be taken (a video closed before
// its end, the bonus paid) it looks unavailable and a tap says why; while no
// video is ready it looks unavailable too, and a tap asks for one all the
// same, so the ads service tells the player it is not ready.
#include <cstdint>

#include "core/Inject.h"
#include "engine/runtime/Routine.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"
#include "screens/RewardedVideoOffer.h"
#include "ui/BaseViewController.h"

namespace core {
class GameSettings;
}
namespace engine {
class ParticleSystem;
}
namespace engine::ui {
class Button;
class CanvasGroup;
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

class GameWinDialog : public ui::BaseViewController {
public:
    // The navigation buttons wait, then fade in.
    static constexpr float BUTTONS_DELAY = 3.0f;
    static constexpr float BUTTONS_FADE_DURATION = 0.5f;
    // The balance counts up to its new value while the dialog opens.
    static constexpr float COUNT_UP_DELAY = 0.3f;
    static constexpr float COUNT_UP_DURATION = 0.8f;
    static constexpr const char* BONUS_TAKEN_TEXT_ID = "win_bonus_taken";

    // Set by the template.
    engine::Ref<engine::ui::Button> getX4Button;
    engine::Ref<engine::ui::Text> rewardCoinsText;
    engine::Ref<engine::ui::Text> playerCoinsText;
    engine::Ref<engine::ui::Text> get4xRewardText;
    engine::Ref<engine::ui::Text> get4xRewardMultiText;
    engine::Ref<engine::ui::CanvasGroup> restartButtonCanvasGroup;
    engine::Ref<engine::ui::CanvasGroup> nextButtonCanvasGroup;
    engine::Ref<engine::ui::Button> restartButton;
    engine::Ref<engine::ui::Button> nextButton;
    engine::Ref<engine::ParticleSystem> winnerParticleSystem;
    engine::Ref<OfferButton> getX4Offer;  // may be absent

    void InitWithData(const std::any& data) override;
    void OnContinueButtonClicked();
    void OnRestartButtonClicked();
    void OnGetX4ButtonClicked();
    void OnGetX4VideoRewarded();
    void PlayFX();
    // The win dialog waits for a choice: the back key does nothing.
    void OnBackPressed() override {}

    // The balance as the dialog shows it now (it may still be counting up).
    int32_t ShownCoins() const { return _shownCoins; }
    RewardedVideoOffer::Stage VideoStage() const { return _video.Current(); }

protected:
    void OnAppInitialized() override;
    void SetButtonListeners() override;

private:
    FABULA_INJECTABLE(screens::GameWinDialog);

    void ShowButtonLater(engine::ui::CanvasGroup* group, engine::ui::Button* button);
    // Counts the shown balance up (or down) to `coins`; the coin sound rings as a count upwards starts.
    void CountCoinsTo(int32_t coins);
    void ShowCoins(int32_t coins);
    void ShowInterstitial(const char* source);
    int32_t Balance() const;
    // Once a frame while the dialog is open: the bonus's look follows the video's fate and whether one is ready.
    engine::Routine WatchBonus();
    void RefreshBonus();
    void AdNotReadyHandler();
    // Every ending of the dialog stops listening to the ads service, which outlives it.
    void StopWatchingAds();

    core::Inject<services::player::IPlayerDataService> _playerDataService;
    core::Inject<core::GameSettings> _gameSettings;
    core::Inject<services::ads::IAdsService> _adsService;
    core::Inject<services::analytics::IAnalyticsService> _analyticsService;
    engine::Tween _countUp;
    float _countProgress = 0;  // of the count up, from 0 to 1
    int32_t _shownCoins = -1;
    RewardedVideoOffer _video;
};

}  // namespace screens
