/*
 * Loads, times and shows interstitials, rewarded videos and a banner through the engine's ad
 * mediation. Run reads the settings and asks for tracking permission; the answer starts the SDK,
 * and its initialised event prepares the three formats. ShowVideo decides whether an ad may
 * appear, pauses the game and hands over to the mediation, whose events then report to analytics,
 * load the next ad and resume the game. _isVideoPlaying spans the time from the request to the
 * close or the failed display, and protects _source, the placement under which the events report.
 */
#include "services/ads/AdsService.h"

#include <cctype>

#include "core/GameSettings.h"
#include "core/IGameController.h"
#include "core/NativeSubsystem.h"
#include "core/ServiceCatalogue.h"
#include "engine/platform/TrackingAuthorization.h"
#include "engine/runtime/Engine.h"
#include "services/analytics/IAnalyticsService.h"
#include "services/audio/IMusicService.h"
#include "services/player/IGameOptionsService.h"
#include "services/player/IPlayerDataService.h"
#include "utils/TimeUtils.h"

namespace services::ads {

using engine::AdEventKind;
using engine::AdFormat;

namespace {

std::string LowerCase(std::string_view text) {
    std::string lower(text);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char can hold.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

double RunningTime() {
    return engine::Engine::Current().GetTime().GameTime();
}

}  // namespace

void AdsService::Run() {
    core::Service::Run();
    Log("ADS service run");
    // Dated back by the whole delay, so the spacing rule does not hold back the first
    // interstitial: with a delay of 30 seconds, the elapsed time starts at 30, which is not below
    // 30.
    _lastInterstitialTime = Now().AddSeconds(-Settings().interstitialDelay);
    LoadSettings();
    _mediation = &engine::AdMediation::Current();
    _sdkInitializedListener = _mediation->onSdkInitialized.AddListener([this] { OnSdkInitializedEvent(); });
    // Comes last because the answer uses _settings and _mediation, and the initialised event it
    // leads to needs its listener in place.
    engine::TrackingAuthorization::Request([this](engine::TrackingStatus) { OnTrackingAnswered(); });
}

void AdsService::LoadSettings() {
    std::vector<std::string> errors;
    // Without settings the SDK is not started from here, and both readiness checks return false.
    _settings = AdsSettings::LoadChecked(errors);
    for (const std::string& error : errors) LogError("{0}; ads stay off", error);
}

void AdsService::OnTrackingAnswered() {
    // Analytics is activated whatever the player answered, and before the settings are tested, so
    // it does not depend on the ads being set up.
    if (_analyticsService) StartCoroutine(_analyticsService->ManualActivate());
    if (!_settings) return;
    _mediation->SetSdkKey(_settings->sdkKey);
    _mediation->InitializeSdk();
}

void AdsService::OnSdkInitializedEvent() {
    Log("ADS -> SDK initialised");
    AllInit();
}

void AdsService::OnDestroy() {
    // The engine ends its scene before its extensions, so the mediation is still there.
    if (_mediation && engine::Engine::HasCurrent() &&
        engine::Engine::Current().FindExtension<engine::AdMediation>() == _mediation) {
        _mediation->onSdkInitialized.RemoveListener(_sdkInitializedListener);
        // The listeners capture this, so they must not outlive the service; the test above makes
        // sure that the event pointers still belong to the running engine's mediation.
        for (auto& [event, id] : _listeners) event->RemoveListener(id);
    }
    _listeners.clear();
    core::Service::OnDestroy();
}

// May run more than once: the prepared flags keep the listeners from being added twice, while the
// two full-screen formats ask for a load each time.
void AdsService::AllInit() {
    InitInterstitial();
    InitRewarded();
    InitBanner();
}

// The events are shared by all units of a format, so the listener compares the unit id and passes
// on only its own. It holds a copy of the id, and the event and listener id are kept for
// OnDestroy.
void AdsService::Listen(AdFormat format, AdEventKind kind, const std::string& adUnitId, void (AdsService::*handler)()) {
    auto& event = _mediation->EventsOf(format).For(kind);
    int id = event.AddListener([this, adUnitId, handler](const std::string& unit) {
        if (unit == adUnitId) (this->*handler)();
    });
    _listeners.emplace_back(&event, id);
}

void AdsService::InitInterstitial() {
    if (!_settings) return;
    if (!_interstitialPrepared) {
        _interstitialPrepared = true;
        const std::string& unit = _settings->interstitialAdUnitId;
        Listen(AdFormat::Interstitial, AdEventKind::Displayed, unit, &AdsService::OnInterstitialDisplayedEvent);
        Listen(AdFormat::Interstitial, AdEventKind::Loaded, unit, &AdsService::OnInterstitialLoadedEvent);
        Listen(AdFormat::Interstitial, AdEventKind::LoadFailed, unit, &AdsService::OnInterstitialFailedEvent);
        Listen(AdFormat::Interstitial, AdEventKind::DisplayFailed, unit, &AdsService::InterstitialFailedToDisplayEvent);
        Listen(AdFormat::Interstitial, AdEventKind::Hidden, unit, &AdsService::OnInterstitialDismissedEvent);
        Listen(AdFormat::Interstitial, AdEventKind::Clicked, unit, &AdsService::OnInterstitialClickEvent);
    }
    Load(AdFormat::Interstitial);
}

void AdsService::InitRewarded() {
    if (!_settings) return;
    if (!_rewardedPrepared) {
        _rewardedPrepared = true;
        const std::string& unit = _settings->rewardedAdUnitId;
        // Loaded needs nothing.
        Listen(AdFormat::Rewarded, AdEventKind::LoadFailed, unit, &AdsService::OnRewardedLoadFailedEvent);
        Listen(AdFormat::Rewarded, AdEventKind::DisplayFailed, unit, &AdsService::OnRewardedFailedToDisplayEvent);
        Listen(AdFormat::Rewarded, AdEventKind::Displayed, unit, &AdsService::OnRewardedDisplayedEvent);
        Listen(AdFormat::Rewarded, AdEventKind::Clicked, unit, &AdsService::OnRewardedClickedEvent);
        Listen(AdFormat::Rewarded, AdEventKind::Hidden, unit, &AdsService::OnRewardedHiddenEvent);
        Listen(AdFormat::Rewarded, AdEventKind::RewardReceived, unit, &AdsService::OnRewardedReceivedEvent);
    }
    Load(AdFormat::Rewarded);
}

void AdsService::InitBanner() {
    if (!_settings || _bannerPrepared) return;
    _bannerPrepared = true;
    // A banner that fails to load is left alone, and its clicks need nothing.
    Listen(AdFormat::Banner, AdEventKind::Loaded, _settings->bannerAdUnitId, &AdsService::OnBannerLoadedEvent);
    _mediation->CreateBanner(_settings->bannerAdUnitId, engine::BannerPosition::BottomCenter);
}

// Any format other than Interstitial loads the rewarded unit, so Banner must not be passed in.
void AdsService::Load(AdFormat format) {
    if (!_settings) return;
    if (format == AdFormat::Interstitial)
        _mediation->LoadInterstitial(_settings->interstitialAdUnitId);
    else
        _mediation->LoadRewardedAd(_settings->rewardedAdUnitId);
}

void AdsService::ReloadLater(AdFormat format) {
    // A reference, so that the new handle lands in the member for this format. While that routine
    // runs, further failures add no second reload; the two formats wait independently.
    engine::RoutineHandle& pending = format == AdFormat::Interstitial ? _interstitialReload : _rewardedReload;
    if (engine::Engine::Current().Routines().IsRunning(pending)) return;
    pending = StartCoroutine(ReloadAfterDelay(format));
}

engine::Routine AdsService::ReloadAfterDelay(AdFormat format) {
    // Waits in real time rather than game time, so the retry does not depend on the game's clock
    // running.
    co_await engine::WaitForSecondsRealtime(RELOAD_DELAY);
    Load(format);
}

bool AdsService::IsRewardVideoReady() const {
    return _settings && _mediation && _mediation->IsRewardedAdReady(_settings->rewardedAdUnitId);
}

bool AdsService::IsInterstitialReady() const {
    return _settings && _mediation && _mediation->IsInterstitialReady(_settings->interstitialAdUnitId);
}

// For a rewarded video, true means that the ad was sent to the mediation. For an interstitial,
// true also covers the cases where none was due or another ad is up; false means that no ad was
// ready or that the player data service is absent.
bool AdsService::ShowVideo(bool rewarded, std::string_view source, const RewardCallback& rewardCallback,
                           bool ignoreTimeout) {
    if (!_playerDataService) return false;
    const std::string placement = LowerCase(source);
    Log("ADS -> Try show video: {0} | rewarded: {1}", placement, rewarded ? "True" : "False");
    // One ad at a time: a request while one covers the game (or is on its way to the screen) would take
    // over the placement that ad's outcome is reported under, and a rewarded one the reward it pays.
    if (_isVideoPlaying) {
        Log("ADS -> An ad covers the game; {0} is not shown", placement);
        return !rewarded;
    }
    // An empty callback leaves the stored one alone, so an interstitial request does not drop a
    // reward still to be paid.
    if (rewardCallback) _rewardCallback = rewardCallback;
    _source = placement;

    if (rewarded) {
        if (IsRewardVideoReady()) {
            // The pause comes before the show call: a failure reported from within that call
            // resumes the game, and pausing after it would undo that.
            StopGame();
            _mediation->ShowRewardedAd(_settings->rewardedAdUnitId);
            return true;
        }
        _onAdNotReady.Invoke();
        if (_analyticsService) _analyticsService->VideoAdsAvailable(REWARDED, _source, "not_available");
        return false;
    }

    const core::GameSettings& settings = Settings();
    // Can be negative, because a rewarded video moves the clock into the future. ignoreTimeout
    // lifts only this spacing rule; the rule for the first interstitial below still holds.
    const double elapsed = (Now() - _lastInterstitialTime).TotalSeconds();
    if (elapsed < settings.interstitialDelay && !ignoreTimeout) return true;
    // Either enough running time or enough level starts lets the first interstitial through.
    if (RunningTime() < settings.firstInterstitialDelay &&
        _playerDataService->LevelsRunCount() < settings.levelsRunCountDelay)
        return true;
    // The interstitial clock moves when the ad is displayed: one that fails to display holds nothing back.
    if (IsInterstitialReady()) {
        StopGame();
        _mediation->ShowInterstitial(_settings->interstitialAdUnitId);
        return true;
    }
    if (_analyticsService) _analyticsService->VideoAdsAvailable(INTERSTITIAL, _source, "not_available");
    return false;
}

void AdsService::ShowSteps(const char* kind) {
    // Allows one click report for each display; the click handlers clear it.
    _canClick = true;
    if (!_analyticsService) return;
    _analyticsService->SetIgnoreWatch(false);
    _analyticsService->VideoAdsAvailable(kind, _source, "success");
    _analyticsService->VideoAdsStarted(kind, _source, "start");
}

// The ad never reached the screen: it was not available after all, and nothing started.
void AdsService::DisplayFailed(const char* kind) {
    if (_analyticsService) _analyticsService->VideoAdsAvailable(kind, _source, "not_available");
    // Also clears _isVideoPlaying; left set, it would make ShowVideo turn away every later
    // request.
    ResumeGame();
}

void AdsService::StopGame() {
    Log("Pause game for ads");
    _isVideoPlaying = true;
    if (_musicService) _musicService->SetIsEnabled(false);
    // The pause is taken in the ad's name, and ResumeGame gives back that same one.
    if (core::IGameController* controller = core::IGameController::Instance())
        controller->PauseGame(core::PauseOwner::Ad);
}

void AdsService::ResumeGame() {
    Log("Resume game after ads");
    _isVideoPlaying = false;
    // Goes back to the player's own choice, so music switched off in the options stays off after
    // an ad.
    if (_musicService) _musicService->SetIsEnabled(_gameOptionsService ? _gameOptionsService->MusicOn() : true);
    if (core::IGameController* controller = core::IGameController::Instance())
        controller->ResumeGame(core::PauseOwner::Ad);
}

void AdsService::ReportWatch(const char* adType, const char* result, int priority) {
    if (_analyticsService) _analyticsService->VideoAdsWatch(_source, adType, result, priority);
}

utils::DateTime AdsService::Now() {
    return utils::TimeUtils::UtcNow();
}

void AdsService::DelayAfterReward() {
    // With an addition of 60 seconds and an interstitial delay of 30, the elapsed time starts at
    // -60, so the next interstitial is 90 seconds away. Displaying, clicking, paying and closing
    // each set this anew, so the count runs from the last of them.
    _lastInterstitialTime = Now().AddSeconds(Settings().addInterstitialDelayAfterReward);
}

const core::GameSettings& AdsService::Settings() const {
    // Static, so that the returned reference stays valid when no settings were injected.
    static const core::GameSettings defaults;
    return _gameSettings ? *_gameSettings : defaults;
}

void AdsService::ShowBanner() {
    // Before the first level is built there is no level index to judge by; the
    // controller asks again at every level start.
    core::IGameController* controller = core::IGameController::Instance();
    // With a delay of 3, level indexes 0 to 2 show no banner and index 3 is the first that does.
    if (!controller || controller->LevelIndex() < Settings().levelCountBannerAdDelay) return;
    Log("ShowBanner");
    Log("ADS -> Show Banner");
    // Run sets _mediation right after loading the settings, so once Run is over, having settings
    // means having a mediation.
    if (_settings) _mediation->ShowBanner(_settings->bannerAdUnitId);
}

void AdsService::HideBanner() {
    Log("ADS -> Hide Banner");
    if (_settings) _mediation->HideBanner(_settings->bannerAdUnitId);
}

void AdsService::OnApplicationFocus(bool focused) {
    // A stored reward callback means that a rewarded video was asked for and has not paid, so
    // coming back to the game then brings no interstitial.
    if (!focused || RunningTime() <= FOCUS_GRACE || _rewardCallback) return;
    Log("ADS -> Application regained focus");
    // Passes false for ignoreTimeout, so the usual spacing applies to this one too.
    ShowVideo(false, APPLICATION_RESUME, {}, false);
}

// Rewarded video.

void AdsService::OnRewardedLoadFailedEvent() {
    // A failed load is tried again only after a wait, whereas a failed display asks for the next
    // ad at once.
    ReloadLater(AdFormat::Rewarded);
}

void AdsService::OnRewardedFailedToDisplayEvent() {
    DisplayFailed(REWARDED);
    Load(AdFormat::Rewarded);
    // Told last, when the game has resumed and _isVideoPlaying is clear, so a listener may ask for
    // another ad straight away.
    _onAdNotReady.Invoke();
}

void AdsService::OnRewardedDisplayedEvent() {
    ShowSteps(REWARDED);
    DelayAfterReward();
}

// A click opens the advertiser's page; the video goes on covering the game, and paying its reward,
// until it is closed.
void AdsService::OnRewardedClickedEvent() {
    if (_canClick) {
        _canClick = false;
        ReportWatch(REWARDED, "clicked", CLICK_PRIORITY);
    }
    DelayAfterReward();
}

void AdsService::OnRewardedHiddenEvent() {
    // Reported before ResumeGame opens the way to a new request, which would replace _source.
    ReportWatch(REWARDED, "watched", WATCH_PRIORITY);
    Load(AdFormat::Rewarded);
    DelayAfterReward();
    ResumeGame();
}

void AdsService::OnRewardedReceivedEvent() {
    DelayAfterReward();
    // Taken out and cleared before it is called, so that a reward which requests another video can
    // store a new callback without losing it.
    RewardCallback reward = std::move(_rewardCallback);
    _rewardCallback = {};
    if (reward.CanInvoke()) reward();
}

// Interstitial.

void AdsService::OnInterstitialDisplayedEvent() {
    Log("OnInterstitialDisplayedEvent");
    ShowSteps(INTERSTITIAL);
    _lastInterstitialTime = Now();
}

void AdsService::OnInterstitialLoadedEvent() {
    Log("OnInterstitialLoadedEvent");
}

void AdsService::OnInterstitialFailedEvent() {
    Log("OnInterstitialFailedEvent");
    ReloadLater(AdFormat::Interstitial);
}

void AdsService::InterstitialFailedToDisplayEvent() {
    Log("InterstitialFailedToDisplayEvent");
    DisplayFailed(INTERSTITIAL);
    Load(AdFormat::Interstitial);
}

void AdsService::OnInterstitialDismissedEvent() {
    Log("OnInterstitialDismissedEvent");
    ReportWatch(INTERSTITIAL, "watched", WATCH_PRIORITY);
    Load(AdFormat::Interstitial);
    // Replaces the time set at display, so the spacing runs from the close and the length of the
    // ad does not count towards it.
    _lastInterstitialTime = Now();
    ResumeGame();
}

// As with a rewarded video, the interstitial still covers the game after a click, until it is closed.
void AdsService::OnInterstitialClickEvent() {
    Log("OnInterstitialClickEvent");
    if (_canClick) {
        _canClick = false;
        ReportWatch(INTERSTITIAL, "clicked", CLICK_PRIORITY);
    }
    Load(AdFormat::Interstitial);
    _lastInterstitialTime = Now();
}

// Banner.

void AdsService::OnBannerLoadedEvent() {
    // Loading alone does not put the banner on screen: ShowBanner still applies the level rule, so
    // one that loads early stays hidden until a later call.
    ShowBanner();
}

}  // namespace services::ads

// The private members named here are filled by injection. The code tests each of them before use,
// so an absent service costs only its own part: no reports, no music change, default timings, or
// no videos.
FABULA_INJECTION(services::ads::AdsService, {
    inject.Base<core::Service>();
    inject.Alias<services::ads::IAdsService>();
    inject.Private("_analyticsService", &services::ads::AdsService::_analyticsService);
    inject.Private("_gameSettings", &services::ads::AdsService::_gameSettings);
    inject.Private("_playerDataService", &services::ads::AdsService::_playerDataService);
    inject.Private("_musicService", &services::ads::AdsService::_musicService);
    inject.Private("_gameOptionsService", &services::ads::AdsService::_gameOptionsService);
});

// Created by its subsystem in place 3 of its services.
FABULA_SERVICE(core::NativeSubsystem, 3, services::ads::AdsService);
