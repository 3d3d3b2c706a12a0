#pragma once
// What the game reports outside, caught in tests: an analytics provider that
// records every report the real analytics service hands it.
#include <string>
#include <string_view>
#include <vector>

#include "services/analytics/IAnalyticsProvider.h"

namespace game::testing {

// One line a report, in order: "LevelStart(normal, Level0001, 1, new_game, 1)"; level and stage
// finishes carry the measured seconds after the difficulty, and ad reports the connection flag
// last, as providers receive them: "VideoAdsAvailable(interstitial, after_level, success, false)".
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
    void VideoAdsWatch(const std::string& placement, const std::string& adType, const std::string& result,
                       bool connection) override;
    void VideoAdsStared(const std::string& adType, const std::string& placement, const std::string& result,
                        bool connection) override;
    void VideoAdsAvailable(const std::string& adType, const std::string& placement, const std::string& result,
                           bool connection) override;
    void RateUs(const std::string& showReason, int rateResult) override;
    void TutorialStep(const std::string& stepName, int stepIndex) override;
    void TutorialFinish() override;
    void AddCoinsAfterLevel() override;
    void AddContinueLevelFree() override;
    void LoseDialogContinueCoins() override;
};

}  // namespace game::testing
