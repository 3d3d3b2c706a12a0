/*
 * Runs the countdown after a lost answer and turns its outcome into a continue or a restart.
 * OnAppInitialized picks one of two layouts by stage, sets the timer and starts the UpdateTimer
 * coroutine, which refreshes the offers and counts down frame by frame. Button handlers and the
 * reward callback cut in on that loop, and whichever ends the dialog goes through Continue or
 * Restart. Both stop the coroutines and the ads listening before they notify the game and close.
 * The _video object carries the rewarded video's stage between the tap, the refresh and the ads
 * callbacks.
 */
#include "screens/GameLoseDialog.h"

#include <cmath>
#include <string>

#include "core/GameSettings.h"
#include "core/IDelayedCallService.h"
#include "core/NotificationParams.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "game/GameController.h"
#include "screens/OfferButton.h"
#include "services/ads/IAdsService.h"
#include "services/analytics/IAnalyticsService.h"
#include "services/player/IPlayerDataService.h"

namespace screens {

namespace {
// Tolerates an empty reference, since singleHeader may be absent from the template.
void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}
}  // namespace

void GameLoseDialog::SetButtonListeners() {
    if (buttonContinue) buttonContinue->onClick.AddListener([this] { OnButtonContinueClicked(); });
    if (buttonViewAds) buttonViewAds->onClick.AddListener([this] { OnButtonViewAdsClicked(); });
    if (buttonLoseIt) buttonLoseIt->onClick.AddListener([this] { OnButtonLoseItClicked(); });
}

// Hides by alpha and not by deactivating, so the object stays active and the give-up button can
// later be faded in from 0. Alpha alone would leave an invisible button open to taps, so
// interactable changes with it.
void GameLoseDialog::ShowButton(engine::ui::CanvasGroup* group, engine::ui::Button* button, bool shown) {
    if (group) group->alpha = shown ? 1.0f : 0.0f;
    if (button) button->interactable = shown;
}

// Without the player service the balance counts as 0, so an offer with a positive price looks
// unavailable.
int32_t GameLoseDialog::Balance() const {
    return _playerDataService ? static_cast<int32_t>(_playerDataService->Coins()) : 0;
}

// Falls back to a default-constructed GameSettings, the same source OnAppInitialized uses for the
// price label, so the label and the check agree.
int32_t GameLoseDialog::Price() const {
    return _gameSettings ? _gameSettings->coinsLoseRestartLevel : core::GameSettings{}.coinsLoseRestartLevel;
}

void GameLoseDialog::ShowCoins() {
    if (playerCoinsText) playerCoinsText->SetText(std::to_string(Balance()));
}

// Called once at start and then on every pass of the countdown loop, also while a video plays:
// this polling is how _video learns that playback has ended.
void GameLoseDialog::RefreshOffers() {
    if (continueCoinsOffer) continueCoinsOffer->SetAvailable(Balance() >= Price());
    const bool playing = _adsService && _adsService->IsVideoPlaying();
    // A video closed before its end takes taps again, to say why it is not offered once more.
    if (_video.Update(playing) && buttonViewAds) buttonViewAds->interactable = true;
    if (viewAdsOffer)
        viewAdsOffer->SetAvailable(_video.IsOffered() && _adsService && _adsService->IsRewardVideoReady());
}

void GameLoseDialog::RefuseOffer(OfferButton* offer, const char* reasonTextId) {
    PlayButtonSound(core::SoundType::Error);
    if (offer) offer->ShowReason(reasonTextId);
}

// Undoes the lock OnButtonViewAdsClicked puts on the button: a video that was not shown can be
// asked for again, provided it is still offered.
void GameLoseDialog::AdNotReadyHandler() {
    _video.NotShown();
    if (_video.IsOffered() && buttonViewAds) buttonViewAds->interactable = true;
}

void GameLoseDialog::StopWatchingAds() {
    // The pair of object and method has to match the one added in OnAppInitialized.
    if (_adsService) _adsService->OnAdNotReady().Remove({this, &GameLoseDialog::AdNotReadyHandler});
}

void GameLoseDialog::OnAppInitialized() {
    BaseViewController::OnAppInitialized();
    const core::GameSettings defaults;
    const core::GameSettings& settings = _gameSettings ? *_gameSettings : defaults;
    ShowCoins();
    if (continueCoinsText) continueCoinsText->SetText(std::to_string(settings.coinsLoseRestartLevel));
    if (_adsService) _adsService->OnAdNotReady().Add({this, &GameLoseDialog::AdNotReadyHandler});
    RefreshOffers();
    game::GameController* controller = game::GameController::instance;
    // With no controller the dialog takes the layout without offers, as in the first stage.
    const bool pastFirstStage = controller && !controller->IsFirstStage();
    if (pastFirstStage) {
        Show(singleHeader, false);
        Show(header, true);
        if (timerText) timerText->GetGameObject()->SetActive(true);
        Show(playerCoins, true);
        ShowButton(buttonContinueCanvasGroup.Get(), buttonContinue.Get(), true);
        ShowButton(buttonViewAdsCanvasGroup.Get(), buttonViewAds.Get(), true);
        ShowButton(buttonLoseItCanvasGroup.Get(), buttonLoseIt.Get(), false);
        // _timerMax keeps the full length for the ring, while _timer runs down. The layout with
        // offers uses looseAdsTime for this; looseNoAdsTime then only delays the give-up button.
        _timer = _timerMax = settings.looseAdsTime;
        UpdateTimerText();
        if (_delayedCallService)
            _delayedCallService->DelayedCall(settings.looseNoAdsTime, {this, &GameLoseDialog::ShowLoseItButton}, false);
    } else {
        Show(playerCoins, false);
        ShowButton(buttonContinueCanvasGroup.Get(), buttonContinue.Get(), false);
        ShowButton(buttonViewAdsCanvasGroup.Get(), buttonViewAds.Get(), false);
        ShowButton(buttonLoseItCanvasGroup.Get(), buttonLoseIt.Get(), false);
        _timer = _timerMax = settings.looseNoAdsTime;
        UpdateTimerText();
    }
    // Started last, because the loop reads the timer set in the branches above.
    StartCoroutine(UpdateTimer());
}

engine::Routine GameLoseDialog::UpdateTimer() {
    co_await engine::WaitForSeconds(COUNTDOWN_START_DELAY);
    // A timer that starts at 0 skips the loop, so the level restarts right after the start delay.
    while (_timer > 0) {
        RefreshOffers();
        // Time is taken off only while no video plays, yet the loop keeps yielding so that it can
        // go on when the video ends.
        if (!_adsService || !_adsService->IsVideoPlaying()) {
            _timer -= engine::Engine::Current().GetTime().DeltaTime();
            UpdateTimerText();
        }
        co_await engine::NextFrame();
    }
    if (_adsService) _adsService->ShowVideo(false, "lose_dialog_restart", {}, false);
    // Restart stops all coroutines, this one included, so it stays the last step.
    Restart();
}

void GameLoseDialog::UpdateTimerText() {
    // Rounds up, so 4.2 seconds left reads 5 and 0 appears only once the time is used up. A last
    // frame that overshoots to -0.01 still gives 0.
    const int32_t seconds = static_cast<int32_t>(std::ceil(_timer));
    // The text is set only when the whole second changes, not every frame. _shownSeconds starts at
    // -1, which no starting time of 0 or more matches, so the first call writes the text.
    if (timerText && seconds != _shownSeconds) {
        _shownSeconds = seconds;
        timerText->SetText(std::to_string(seconds));
    }
    // The ring moves on every call: 2.5 seconds left of 10 fills 0.25. The test avoids dividing by
    // a zero length.
    if (ringImage) ringImage->fillAmount = _timerMax > 0 ? _timer / _timerMax : 0;
}

// Called by the delayed call service, and only set up when there are offers. The button takes taps
// once the fade is complete, not while it is still appearing.
void GameLoseDialog::ShowLoseItButton() {
    // The completion captures this copy and not the dialog, and tests it before use, so it needs
    // nothing from the dialog when the fade ends.
    engine::Ref<engine::ui::Button> button(buttonLoseIt);
    if (!buttonLoseItCanvasGroup) return;
    engine::ui::UITweens::Fade(buttonLoseItCanvasGroup.Get(), 1, LOSE_IT_FADE_DURATION)
        .SetUnscaled()
        .OnComplete([button] {
            if (button) button->interactable = true;
        });
}

// The closing test comes first so that a second tap on a closing dialog cannot pay twice. A
// balance equal to the price is enough: with 50 coins and a price of 50 the player goes on with 0.
void GameLoseDialog::OnButtonContinueClicked() {
    if (IsClosing() || !_playerDataService || !_gameSettings) return;
    const int32_t price = Price();
    if (Balance() < price) {
        RefuseOffer(continueCoinsOffer.Get(), NO_COINS_TEXT_ID);
        return;
    }
    if (_analyticsService) _analyticsService->LoseDialogContinueCoins();
    _playerDataService->SpentCoins(price);
    ShowCoins();
    Continue();
}

void GameLoseDialog::OnButtonViewAdsClicked() {
    if (IsClosing()) return;
    // Tested before IsOffered, so that this stage gives its reason and does not end in the silent
    // return below.
    if (_video.Current() == RewardedVideoOffer::Stage::ClosedEarly) {
        RefuseOffer(viewAdsOffer.Get(), OfferButton::VIDEO_CLOSED_TEXT_ID);
        return;
    }
    if (!_video.IsOffered()) return;
    PlayButtonSound();
    if (_analyticsService) _analyticsService->AddContinueLevelFree();
    const bool started = _adsService && _adsService->ShowVideo(true, "add_continue_level_free",
                                                               {this, &GameLoseDialog::OnContinueVideoRewarded}, false);
    // If no video started, the stage and the button stay as they were and the player can tap
    // again.
    if (!started) return;
    _video.Started();
    if (buttonViewAds) buttonViewAds->interactable = false;
}

// The way on that costs no coins. The reward is noted in _video before Continue closes the dialog.
void GameLoseDialog::OnContinueVideoRewarded() {
    _video.Rewarded();
    Continue();
}

void GameLoseDialog::OnButtonLoseItClicked() {
    if (IsClosing()) return;
    if (_adsService) _adsService->ShowVideo(false, "lose_dialog_lose_it", {}, false);
    Restart();
}

// Shared end of the coin and video offers. Stopping the coroutines first keeps the countdown from
// restarting a level the player has just continued.
void GameLoseDialog::Continue() {
    if (IsClosing()) return;
    PlayButtonSound();
    StopAllCoroutines();
    StopWatchingAds();
    Dispatch(core::NotificationType::GameContinueLevel);
    CloseDialog(false);
}

// Reached from the give-up button and from the end of the countdown; the closing test lets only
// the first ending through.
void GameLoseDialog::Restart() {
    if (IsClosing()) return;
    PlayButtonSound();
    StopAllCoroutines();
    StopWatchingAds();
    Dispatch(core::NotificationType::GameReplayLevel);
    CloseDialog(false);
}

}  // namespace screens

// Ties the names in the template to the members; a new member set by the template needs an entry
// here too.
FABULA_COMPONENT(screens::GameLoseDialog, {
    field.Base<ui::BaseViewController>();
    field("header", &screens::GameLoseDialog::header);
    field("singleHeader", &screens::GameLoseDialog::singleHeader);
    field("ringImage", &screens::GameLoseDialog::ringImage);
    field("playerCoins", &screens::GameLoseDialog::playerCoins);
    field("playerCoinsText", &screens::GameLoseDialog::playerCoinsText);
    field("continueCoinsText", &screens::GameLoseDialog::continueCoinsText);
    field("buttonViewAds", &screens::GameLoseDialog::buttonViewAds);
    field("buttonContinue", &screens::GameLoseDialog::buttonContinue);
    field("buttonLoseIt", &screens::GameLoseDialog::buttonLoseIt);
    field("buttonViewAdsCanvasGroup", &screens::GameLoseDialog::buttonViewAdsCanvasGroup);
    field("buttonContinueCanvasGroup", &screens::GameLoseDialog::buttonContinueCanvasGroup);
    field("buttonLoseItCanvasGroup", &screens::GameLoseDialog::buttonLoseItCanvasGroup);
    field("timerText", &screens::GameLoseDialog::timerText);
    field("continueCoinsOffer", &screens::GameLoseDialog::continueCoinsOffer);
    field("viewAdsOffer", &screens::GameLoseDialog::viewAdsOffer);
});
// The methods above test these services before using them, so the dialog still opens and counts
// down when one is absent.
FABULA_INJECTION(screens::GameLoseDialog, {
    inject.Base<ui::BaseViewController>();
    inject.Private("_playerDataService", &screens::GameLoseDialog::_playerDataService);
    inject.Private("_gameSettings", &screens::GameLoseDialog::_gameSettings);
    inject.Private("_delayedCallService", &screens::GameLoseDialog::_delayedCallService);
    inject.Private("_adsService", &screens::GameLoseDialog::_adsService);
    inject.Private("_analyticsService", &screens::GameLoseDialog::_analyticsService);
});
