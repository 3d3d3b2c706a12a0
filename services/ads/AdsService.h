#pragma once
// The game's advertising over the ad-mediation SDK (engine::AdMediation): a
// banner at the bottom centre, interstitials at fixed moments of play and
// rewarded videos the player asks for.
//
// Pacing: an interstitial may show once GameSettings.interstitialDelay
// seconds of wall-clock time have passed since the reference moment (which
// starts that long in the past, moves to now with every interstitial
// displayed, closed or clicked, and to now + addInterstitialDelayAfterReward
// with every rewarded video displayed, clicked, closed or rewarded), and only
// once firstInterstitialDelay seconds of running time have passed or the
// player has started levelsRunCountDelay levels. ShowVideo's answer is true
// when an ad was shown or an interstitial was not due (or another ad covers
// the game), false when a due placement (or a rewarded request) had nothing
// loaded, or a rewarded one was asked for while another ad covers the game.
//
// An ad covers the game from its show until it is closed or fails to display
// (a click does not end it): meanwhile the level and the music are paused
// (the ad's own hold on the game's pause, which no dialog lifts) and no other
// ad is shown. A displayed ad is reported available and started, then gets
// exactly one outcome (watched or clicked); one that fails to display is
// reported not available and moves no pacing clock. A placement is loaded
// again after each close and each failure (3 s after a failed load, one
// reload waiting at a time per placement).
//
// Start-up: when the service runs it asks for tracking authorisation; the
// answer, whatever it is, starts the analytics providers (ManualActivate),
// then the SDK key is handed over and the SDK initialised, whose completion
// prepares the three placements. The account values come from AdsSettings;
// when they are missing or malformed the SDK is never started, so nothing
// loads and every request is answered as "nothing loaded" (analytics still
// starts). Unit ids and the key are never written to the log.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Inject.h"
#include "core/Service.h"
#include "engine/platform/ads/AdMediation.h"
#include "services/ads/AdsSettings.h"
#include "services/ads/IAdsService.h"
#include "utils/DateTime.h"

namespace core {
class GameSettings;
}
namespace services::analytics {
class IAnalyticsService;
}
namespace services::audio {
class IMusicService;
}
namespace services::player {
class IGameOptionsService;
class IPlayerDataService;
}  // namespace services::player

namespace services::ads {

class AdsService : public core::Service, public IAdsService {
public:
    // Seconds of real time before a placement that failed to load is loaded again.
    static constexpr float RELOAD_DELAY = 3.0f;
    // Seconds of running time before regaining focus offers an interstitial.
    static constexpr float FOCUS_GRACE = 1.0f;
    // Priorities of ad outcomes: a click supersedes a watch of the same ad.
    static constexpr int WATCH_PRIORITY = 1;
    static constexpr int CLICK_PRIORITY = 3;
    static constexpr const char* INTERSTITIAL = "interstitial";
    static constexpr const char* REWARDED = "rewarded";
    static constexpr const char* APPLICATION_RESUME = "application_resume";

    void Run() override;

    void AllInit() override;
    void InitRewarded() override;
    bool IsRewardVideoReady() const override;
    bool ShowVideo(bool rewarded, std::string_view source, const RewardCallback& rewardCallback,
                   bool ignoreTimeout) override;
    void ShowBanner() override;
    void HideBanner() override;
    bool IsVideoPlaying() const override { return _isVideoPlaying; }
    AdNotReadyHandlers& OnAdNotReady() override { return _onAdNotReady; }
    void SetOnAdNotReady(AdNotReadyHandlers handlers) override { _onAdNotReady = std::move(handlers); }

    bool IsInterstitialReady() const;
    // Whether the account values passed their checks, so the SDK was started.
    bool IsConfigured() const { return _settings != nullptr; }
    // The reference moment of the interstitial delay (UTC).
    const utils::DateTime& LastInterstitialTime() const { return _lastInterstitialTime; }
    // The lower-cased placement of the latest ShowVideo.
    const std::string& Source() const { return _source; }
    bool HasPendingReward() const { return static_cast<bool>(_rewardCallback); }

protected:
    void OnApplicationFocus(bool focused) override;
    void OnDestroy() override;

private:
    FABULA_INJECTABLE(services::ads::AdsService);

    void LoadSettings();
    void OnTrackingAnswered();
    void OnSdkInitializedEvent();
    void InitInterstitial();
    void InitBanner();
    // Adds `handler` for `kind` of `format`, taking only events of `adUnitId`.
    void Listen(engine::AdFormat format, engine::AdEventKind kind, const std::string& adUnitId,
                void (AdsService::*handler)());
    void Load(engine::AdFormat format);
    void ReloadLater(engine::AdFormat format);
    engine::Routine ReloadAfterDelay(engine::AdFormat format);

    // What both kinds do as their ad is displayed, and as it fails to display.
    void ShowSteps(const char* kind);
    void DisplayFailed(const char* kind);
    void StopGame();
    void ResumeGame();
    void ReportWatch(const char* adType, const char* result, int priority);
    // Now, and now + addInterstitialDelayAfterReward, on the wall clock.
    static utils::DateTime Now();
    void DelayAfterReward();
    const core::GameSettings& Settings() const;

    void OnRewardedLoadFailedEvent();
    void OnRewardedFailedToDisplayEvent();
    void OnRewardedDisplayedEvent();
    void OnRewardedClickedEvent();
    void OnRewardedHiddenEvent();
    void OnRewardedReceivedEvent();
    void OnInterstitialDisplayedEvent();
    void OnInterstitialLoadedEvent();
    void OnInterstitialFailedEvent();
    void InterstitialFailedToDisplayEvent();
    void OnInterstitialDismissedEvent();
    void OnInterstitialClickEvent();
    void OnBannerLoadedEvent();

    core::Inject<analytics::IAnalyticsService> _analyticsService;
    core::Inject<core::GameSettings> _gameSettings;
    core::Inject<player::IPlayerDataService> _playerDataService;
    core::Inject<audio::IMusicService> _musicService;
    core::Inject<player::IGameOptionsService> _gameOptionsService;

    std::shared_ptr<const AdsSettings> _settings;  // null: not configured
    engine::AdMediation* _mediation = nullptr;
    std::vector<std::pair<engine::ui::UIEvent<const std::string&>*, int>> _listeners;
    int _sdkInitializedListener = 0;
    bool _interstitialPrepared = false;
    bool _rewardedPrepared = false;
    bool _bannerPrepared = false;
    engine::RoutineHandle _interstitialReload;
    engine::RoutineHandle _rewardedReload;

    utils::DateTime _lastInterstitialTime;
    std::string _source;
    RewardCallback _rewardCallback;
    bool _canClick = false;
    bool _isVideoPlaying = false;
    AdNotReadyHandlers _onAdNotReady;
};

}  // namespace services::ads
