/*
 * Presents the result of a win and handles the three ways to react to it. InitWithData fills the
 * texts, starts the count of the balance, delays the navigation buttons and begins watching the
 * ads service. The bonus is governed by _video, whose stage is moved on by the click handler, the
 * reward callback, the not-ready handler and the per-frame refresh. Both navigation handlers
 * follow one order: stop listening to ads, show an interstitial, dispatch the level change, close.
 */
#include "screens/GameWinDialog.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "core/GameSettings.h"
#include "core/NotificationParams.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "engine/ui/effects/ParticleSystem.h"
#include "screens/OfferButton.h"
#include "services/ads/IAdsService.h"
#include "services/analytics/IAnalyticsService.h"
#include "services/player/IPlayerDataService.h"

namespace screens {

namespace {
void SetText(const engine::Ref<engine::ui::Text>& text, std::string value) {
    if (text) text->SetText(std::move(value));
}

// Held at the ends of the 32-bit range, as the balance it is paid into is, so the bonus offered is the one paid.
int32_t BonusCoins(const core::GameSettings& settings) {
    // Multiplied in 64 bits, since the product can leave the 32-bit range: 3 times 1,000,000,000
    // is 3,000,000,000, which is then held at 2,147,483,647.
    const int64_t bonus = int64_t{settings.coinsRewardMulti} * settings.coinsWinLevel;
    return static_cast<int32_t>(
        std::clamp<int64_t>(bonus, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
}  // namespace

void GameWinDialog::OnAppInitialized() {
    BaseViewController::OnAppInitialized();
    // Kept inactive until PlayFX, so the particles cannot show before the dialog has its data.
    if (winnerParticleSystem) winnerParticleSystem->GetGameObject()->SetActive(false);
}

void GameWinDialog::SetButtonListeners() {
    if (getX4Button) getX4Button->onClick.AddListener([this] { OnGetX4ButtonClicked(); });
    if (restartButton) restartButton->onClick.AddListener([this] { OnRestartButtonClicked(); });
    if (nextButton) nextButton->onClick.AddListener([this] { OnContinueButtonClicked(); });
}

int32_t GameWinDialog::Balance() const {
    return _playerDataService ? static_cast<int32_t>(_playerDataService->Coins()) : 0;
}

void GameWinDialog::InitWithData(const std::any& data) {
    BaseViewController::InitWithData(data);
    const core::GameSettings defaults;
    // The local stands in when no settings are injected. It is a named object because the
    // reference must stay valid to the end of the method.
    const core::GameSettings& settings = _gameSettings ? *_gameSettings : defaults;
    const int32_t balance = Balance();
    // The reward is already in the balance, so the count starts below it: with a balance of 250
    // and a reward of 50 it runs from 200 to 250. A balance no larger than the reward starts from
    // 0.
    ShowCoins(balance > settings.coinsWinLevel ? balance - settings.coinsWinLevel : 0);
    CountCoinsTo(balance);
    SetText(rewardCoinsText, std::to_string(settings.coinsWinLevel));
    SetText(get4xRewardMultiText, "x" + std::to_string(settings.coinsRewardMulti));
    SetText(get4xRewardText, std::to_string(BonusCoins(settings)));
    ShowButtonLater(restartButtonCanvasGroup.Get(), restartButton.Get());
    ShowButtonLater(nextButtonCanvasGroup.Get(), nextButton.Get());
    PlayFX();
    // Paired with StopWatchingAds, which both navigation handlers call before closing.
    if (_adsService) _adsService->OnAdNotReady().Add({this, &GameWinDialog::AdNotReadyHandler});
    // WatchBonus waits a frame before its first refresh, so this call gives the bonus its right
    // look from the start.
    RefreshBonus();
    StartCoroutine(WatchBonus());
}

// Polls, because whether a video is playing or ready is asked of the service here. The loop has no
// exit of its own.
engine::Routine GameWinDialog::WatchBonus() {
    while (true) {
        co_await engine::NextFrame();
        RefreshBonus();
    }
}

void GameWinDialog::RefreshBonus() {
    const bool playing = _adsService && _adsService->IsVideoPlaying();
    // A bonus that cannot be taken any more takes taps again, to say why.
    if (_video.Update(playing) && getX4Button) getX4Button->interactable = true;
    // Changes only the offer's look. Whether the button takes taps is kept apart in interactable,
    // so the two can differ while no video is ready.
    if (getX4Offer) getX4Offer->SetAvailable(_video.IsOffered() && _adsService && _adsService->IsRewardVideoReady());
}

// The click handler turned the button off when the request was accepted. As no video came, the
// button is given back if the offer still stands.
void GameWinDialog::AdNotReadyHandler() {
    _video.NotShown();
    if (_video.IsOffered() && getX4Button) getX4Button->interactable = true;
}

void GameWinDialog::StopWatchingAds() {
    // Must name the same object and method as the Add in InitWithData, or the subscription would
    // remain.
    if (_adsService) _adsService->OnAdNotReady().Remove({this, &GameWinDialog::AdNotReadyHandler});
}

void GameWinDialog::ShowButtonLater(engine::ui::CanvasGroup* group, engine::ui::Button* button) {
    // Turned off before the group goes transparent, so an unseen button cannot be pressed. It
    // takes taps again 3.0 + 0.5 = 3.5 seconds later, when the fade completes.
    if (button) button->interactable = false;
    if (!group) return;
    group->alpha = 0;
    // The button may be gone by the time the fade ends, so the callback holds a reference and
    // tests it.
    engine::Ref<engine::ui::Button> shown(button);
    engine::ui::UITweens::Fade(group, 1, BUTTONS_FADE_DURATION)
        .SetDelay(BUTTONS_DELAY)
        .SetUnscaled()
        .OnComplete([shown] {
            if (shown) shown->interactable = true;
        });
}

void GameWinDialog::ShowCoins(int32_t coins) {
    // The count calls this on every update, often with the same whole number, and the text is then
    // left alone. The initial -1 differs from any real balance, so a first value of 0 is still
    // written.
    if (coins == _shownCoins) return;
    _shownCoins = coins;
    SetText(playerCoinsText, std::to_string(coins));
}

// Starts from the number on screen, not from the last target, so a bonus paid in the middle of a
// count continues without a jump. With the delay it takes 0.3 + 0.8 = 1.1 seconds.
void GameWinDialog::CountCoinsTo(int32_t coins) {
    // Two counts at once would both write _countProgress and the shown balance.
    _countUp.Kill();
    const int32_t from = _shownCoins;
    _countProgress = 0;
    // A negative start means no balance has been shown yet, and then the count stays silent.
    bool ring = coins > from && from >= 0;
    _countUp = engine::Tweens::To(
                   this, [this] { return _countProgress; },
                   [this, from, coins, ring](float progress) mutable {
                       // Waits for the first real progress, so the sound comes after the delay;
                       // clearing the flag limits it to one ring for each count.
                       if (ring && progress > _countProgress) {
                           ring = false;
                           PlayButtonSound(core::SoundType::CoinGain);
                       }
                       _countProgress = std::clamp(progress, 0.0f, 1.0f);
                       // Between the two balances in whole coins: a float balance would round large ones, and the
                       // count would end beside the balance, or past the 32-bit range.
                       const double step = static_cast<double>(int64_t{coins} - from) * _countProgress;
                       ShowCoins(static_cast<int32_t>(from + std::llround(step)));
                   },
                   1.0f, COUNT_UP_DURATION)
                   .SetDelay(COUNT_UP_DELAY)
                   .SetEase(engine::Ease::OutQuad)
                   .SetUnscaled();
}

void GameWinDialog::PlayFX() {
    if (!winnerParticleSystem) return;
    // The object was made inactive in OnAppInitialized, so it is activated before playing.
    winnerParticleSystem->GetGameObject()->SetActive(true);
    winnerParticleSystem->Play(true);
}

// Asks for a video without a reward and passes an empty callback, so the dialog goes on without
// waiting for a result.
void GameWinDialog::ShowInterstitial(const char* source) {
    if (_adsService) _adsService->ShowVideo(false, source, {}, false);
}

void GameWinDialog::OnContinueButtonClicked() {
    // A second tap while the dialog closes would dispatch the level change again.
    if (IsClosing()) return;
    // Done before the interstitial is requested, so a not-ready answer to that request is not
    // taken for one about the bonus.
    StopWatchingAds();
    ShowInterstitial("win_dialog_continue");
    PlayButtonSound();
    Dispatch(core::NotificationType::GameNextLevel);
    CloseDialog(false);
}

void GameWinDialog::OnRestartButtonClicked() {
    if (IsClosing()) return;
    StopWatchingAds();
    ShowInterstitial("win_dialog_restart");
    PlayButtonSound();
    // The controller repeats the level it has loaded, whatever the win has moved its index to.
    Dispatch(core::NotificationType::GameRepeatLevel);
    CloseDialog(false);
}

void GameWinDialog::OnGetX4ButtonClicked() {
    if (IsClosing()) return;
    const RewardedVideoOffer::Stage stage = _video.Current();
    // In these two stages the bonus is lost or already paid, so the tap only explains itself and
    // no video is requested.
    if (stage == RewardedVideoOffer::Stage::ClosedEarly || stage == RewardedVideoOffer::Stage::Rewarded) {
        PlayButtonSound(core::SoundType::Error);
        if (getX4Offer)
            getX4Offer->ShowReason(stage == RewardedVideoOffer::Stage::Rewarded ? BONUS_TAKEN_TEXT_ID
                                                                                : OfferButton::VIDEO_CLOSED_TEXT_ID);
        return;
    }
    if (!_video.IsOffered()) return;
    PlayButtonSound();
    // Counts the request, not the result: it is reported even when no video starts.
    if (_analyticsService) _analyticsService->AddCoinsAfterLevel();
    const bool started = _adsService && _adsService->ShowVideo(true, "add_coins_after_level",
                                                               {this, &GameWinDialog::OnGetX4VideoRewarded}, false);
    // Without a start the stage and the button stay as they were, so the player can try again.
    if (!started) return;
    _video.Started();
    if (getX4Button) getX4Button->interactable = false;
}

// The stage is marked first, so the bonus counts as taken even if the payment below is skipped.
void GameWinDialog::OnGetX4VideoRewarded() {
    _video.Rewarded();
    if (!_playerDataService || !_gameSettings) return;
    _playerDataService->AddCoins(BonusCoins(*_gameSettings));
    // Read after the payment, so the target includes it: a balance of 250 with a reward of 50 and
    // a multiplier of 4 counts on to 450.
    CountCoinsTo(Balance());
}

}  // namespace screens

FABULA_COMPONENT(screens::GameWinDialog, {
    field.Base<ui::BaseViewController>();
    field("getX4Button", &screens::GameWinDialog::getX4Button);
    field("rewardCoinsText", &screens::GameWinDialog::rewardCoinsText);
    field("playerCoinsText", &screens::GameWinDialog::playerCoinsText);
    field("get4xRewardText", &screens::GameWinDialog::get4xRewardText);
    field("get4xRewardMultiText", &screens::GameWinDialog::get4xRewardMultiText);
    field("restartButtonCanvasGroup", &screens::GameWinDialog::restartButtonCanvasGroup);
    field("nextButtonCanvasGroup", &screens::GameWinDialog::nextButtonCanvasGroup);
    field("restartButton", &screens::GameWinDialog::restartButton);
    field("nextButton", &screens::GameWinDialog::nextButton);
    field("winnerParticleSystem", &screens::GameWinDialog::winnerParticleSystem);
    field("getX4Offer", &screens::GameWinDialog::getX4Offer);
});
// Each of these may be absent: the code tests them before use, and missing settings are replaced
// by defaults when the dialog opens.
FABULA_INJECTION(screens::GameWinDialog, {
    inject.Base<ui::BaseViewController>();
    inject.Private("_playerDataService", &screens::GameWinDialog::_playerDataService);
    inject.Private("_gameSettings", &screens::GameWinDialog::_gameSettings);
    inject.Private("_adsService", &screens::GameWinDialog::_adsService);
    inject.Private("_analyticsService", &screens::GameWinDialog::_analyticsService);
});
