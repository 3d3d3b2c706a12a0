#pragma once
// Stand-ins for the ads and analytics services, which have no network in
// tests: each records what the game asked of it, one line a call, so a test
// can compare the calls with what the game should have reported.
#include <string>
#include <string_view>
#include <vector>

#include "core/Service.h"
#include "services/ads/IAdsService.h"
#include "services/analytics/IAnalyticsService.h"

namespace game::testing {

class RecordingAnalytics : public core::Service, public services::analytics::IAnalyticsService {
public:
    // "LevelStart(normal, Level0001, 1, new_game, 1)", in call order.
    std::vector<std::string> calls;
    // The calls whose name starts with `name`.
    std::vector<std::string> CallsOf(std::string_view name) const;

    bool IgnoreWatch() const override { return _ignoreWatch; }
    void SetIgnoreWatch(bool ignoreWatch) override { _ignoreWatch = ignoreWatch; }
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
    void VideoAdsAvailable(const std::string& adType, const std::string& placement,
                           const std::string& result) override;
    void AddCoinsAfterLevel() override;
    void AddContinueLevelFree() override;
    void LoseDialogContinueCoins() override;

protected:
    bool WantsFrameUpdates() const override { return false; }

private:
    bool _ignoreWatch = false;
};

// Answers every interstitial request with `videoResult` (false: nothing loaded) and shows nothing.
class RecordingAds : public core::Service, public services::ads::IAdsService {
public:
    bool videoResult = false;
    // The placements asked for, in order.
    std::vector<std::string> videos;
    int banners = 0;

    void AllInit() override {}
    void InitRewarded() override {}
    bool IsRewardVideoReady() const override { return false; }
    bool ShowVideo(bool rewarded, std::string_view source, const services::ads::RewardCallback& rewardCallback,
                   bool ignoreTimeout) override;
    void ShowBanner() override { ++banners; }
    void HideBanner() override {}
    bool IsVideoPlaying() const override { return false; }
    services::ads::AdNotReadyHandlers& OnAdNotReady() override { return _onAdNotReady; }
    void SetOnAdNotReady(services::ads::AdNotReadyHandlers handlers) override { _onAdNotReady = std::move(handlers); }

protected:
    bool WantsFrameUpdates() const override { return false; }

private:
    services::ads::AdNotReadyHandlers _onAdNotReady;
};

}  // namespace game::testing
