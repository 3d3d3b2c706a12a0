#pragma once
// What the game reports outside, caught in tests: an analytics provider that
// records every report the real analytics service hands it, and an ads
// service without an ad network that records what the game asks of it.
#include <string>
#include <string_view>
#include <vector>

#include "core/Service.h"
#include "services/ads/IAdsService.h"
#include "services/analytics/IAnalyticsProvider.h"

namespace game::testing {

// One line a report, in order: "LevelStart(normal, Level0001, 1, new_game, 1)"; level and stage
// finishes carry the measured seconds after the difficulty, as providers receive them.
class RecordingProvider : public services::analytics::IAnalyticsProvider {
public:
    std::vector<std::string> calls;
    // The calls whose name is `name`.
    std::vector<std::string> CallsOf(std::string_view name) const;

    void LevelStart(const std::string& diff, const std::string& levelName, int levelNumber,
                    const std::string& startType, int levelCount) override;
    void StageStart(const std::string& diff, const std::string& levelName, int levelNumber, int stageNumber,
                    const std::string& startType, int levelCount) override;
    void LevelFinish(const std::string& diff, int time, const std::string& result, int mistakes,
                     const std::string& levelName, int levelNumber, const std::string& startType, int hint,
                     int levelCount) override;
    void StageFinish(const std::string& diff, int time, const std::string& result, int isFirstPlay, int mistakes,
                     const std::string& levelName, int levelNumber, int stageNumber, const std::string& startType,
                     int hint, int levelCount) override;
    void LevelCompleteCount(int count) override;
    void RateUs(const std::string& showReason, int rateResult) override;
    void AddCoinsAfterLevel() override;
    void AddContinueLevelFree() override;
    void LoseDialogContinueCoins() override;
};

// Answers every interstitial request with `videoResult` (false: nothing loaded) and shows nothing.
// A rewarded request is answered with `rewardedResult`; when it is true the video counts as playing
// until the test ends it with PayReward (the reward, as the ad network reports it) or CloseVideo
// (closed without the reward).
class RecordingAds : public core::Service, public services::ads::IAdsService {
public:
    bool videoResult = false;
    bool rewardedResult = false;
    // The placements asked for, in order.
    std::vector<std::string> videos;
    int banners = 0;
    int hiddenBanners = 0;
    bool videoPlaying = false;

    // Ends the playing rewarded video with its reward (the stored callback runs once).
    void PayReward();
    // Ends the playing video without a reward.
    void CloseVideo() { videoPlaying = false; }

    void AllInit() override {}
    void InitRewarded() override {}
    bool IsRewardVideoReady() const override { return false; }
    bool ShowVideo(bool rewarded, std::string_view source, const services::ads::RewardCallback& rewardCallback,
                   bool ignoreTimeout) override;
    void ShowBanner() override { ++banners; }
    void HideBanner() override { ++hiddenBanners; }
    bool IsVideoPlaying() const override { return videoPlaying; }
    services::ads::AdNotReadyHandlers& OnAdNotReady() override { return _onAdNotReady; }
    void SetOnAdNotReady(services::ads::AdNotReadyHandlers handlers) override { _onAdNotReady = std::move(handlers); }

protected:
    bool WantsFrameUpdates() const override { return false; }

private:
    services::ads::AdNotReadyHandlers _onAdNotReady;
    services::ads::RewardCallback _rewardCallback;
};

}  // namespace game::testing
