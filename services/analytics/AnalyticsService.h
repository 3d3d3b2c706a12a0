#pragma once
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/Inject.h"
#include "core/Service.h"
#include "services/analytics/AnalyticsSettings.h"
#include "services/analytics/IAnalyticsProvider.h"
#include "services/analytics/IAnalyticsService.h"

namespace services::analytics {

// Fans every report out to the providers, in list order, at once; adds the
// measured time to level and stage finishes and the connectivity flag to ad
// reports. An ad's outcome waits up to a second for a higher-priority one (a
// click supersedes a watch), or until the next ad is shown, then exactly one
// is sent; later outcomes are dropped until IgnoreWatch is cleared. Banner
// outcomes bypass all that.
class AnalyticsService : public core::Service, public IAnalyticsService {
public:
    static constexpr std::chrono::seconds CONNECTIVITY_TIMEOUT{10};
    static constexpr float WATCH_DELAY = 1.0f;
    static constexpr int CLICK_PRIORITY = 3;

    // Whether the connectivity check reached its address; false until it has.
    static inline bool isInternet = false;

    void Run() override;

    bool IgnoreWatch() const override { return _ignoreWatch; }
    // Clearing it (the ads service does as it shows an ad) first sends an outcome still waiting.
    void SetIgnoreWatch(bool ignoreWatch) override;
    engine::Routine ManualActivate() override;

    void LevelStart(const std::string& diff, const std::string& levelName, int levelNumber,
                    const std::string& startType, int levelCount) override;
    void StageStart(const std::string& diff, const std::string& levelName, int levelNumber, int stageNumber,
                    const std::string& startType, int levelCount) override;
    void LevelSkip(const std::string& diff, const std::string& levelName) override;
    void LevelFinish(const std::string& diff, const std::string& result, int mistakes, const std::string& levelName,
                     int levelNumber, const std::string& startType, int hint, int levelCount) override;
    void StageFinish(const std::string& diff, const std::string& result, int isFirstPlay, int mistakes,
                     const std::string& levelName, int levelNumber, int stageNumber, const std::string& startType,
                     int hint, int levelCount) override;
    void TutorialStep(const std::string& stepName, int stepIndex) override;
    void TutorialFinish() override;
    void VideoAdsWatch(const std::string& source, const std::string& adType, const std::string& result,
                       int priority) override;
    void LevelCompleteCount(int count) override;
    void RateUs(const std::string& showReason, int rateResult) override;
    void VideoAdsStarted(const std::string& adType, const std::string& placement, const std::string& result) override;
    void VideoAdsAvailable(const std::string& adType, const std::string& placement, const std::string& result) override;
    void AddCoinsAfterLevel() override;
    void AddContinueLevelFree() override;
    void LoseDialogContinueCoins() override;

    void LevelErrorSkipFinish(const std::string& levelName, const std::string& reason);

    // The providers in the order they receive reports (empty before activation).
    const std::vector<IAnalyticsProvider*>& Providers() const { return _providers; }
    // Adds a receiver of every report from now on, for a part that watches
    // what the game reports (a test's recording provider). It must outlive the
    // service or be removed; activation replaces the list.
    void AddProvider(IAnalyticsProvider* provider) { _providers.push_back(provider); }
    void RemoveProvider(IAnalyticsProvider* provider) { std::erase(_providers, provider); }
    // Whether the account values and the probe address passed their checks at Run.
    bool AttributionConfigured() const { return _attributionConfigured; }
    bool ConnectivityCheckConfigured() const { return _connectivityCheckConfigured; }
    // True from the end of the connectivity check.
    bool ConnectivityChecked() const { return _connectivityChecked; }

private:
    FABULA_INJECTABLE(services::analytics::AnalyticsService);

    void LoadSettings();
    template <class Call>
    void Forward(const Call& call) {
        for (IAnalyticsProvider* provider : _providers) call(*provider);
    }
    // Whole seconds since `start` on the engine's running time, halves to the even number.
    static int SecondsSince(float start);
    engine::Routine VideoAdsWatchWithDelay();
    // Sends the waiting ad outcome; later ones are dropped until IgnoreWatch is cleared.
    void SendWatch();
    engine::Routine CheckConnectivity();

    std::vector<IAnalyticsProvider*> _providers;
    std::shared_ptr<AnalyticsSettings> _settings;
    bool _attributionConfigured = false;
    bool _connectivityCheckConfigured = false;
    bool _connectivityChecked = false;
    std::string _source;
    std::string _adType;
    std::string _result;
    int _priority = 0;
    engine::RoutineHandle _videoAdsWatchRoutine;
    bool _ignoreWatch = false;
    float _levelStartTime = 0;
    float _stageStartTime = 0;
    bool _canActivate = false;
};

}  // namespace services::analytics
