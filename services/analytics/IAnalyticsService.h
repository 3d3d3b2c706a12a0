#pragma once
// The game's one entry point for analytics: callers report what happened,
// the service adds timing, merges the reports of one ad into one outcome and
// hands everything to the providers (none until ManualActivate has run).
#include <string>

#include "engine/runtime/Routine.h"

namespace services::analytics {

class IAnalyticsService {
public:
    virtual ~IAnalyticsService() = default;

    // While true, ad outcomes other than banner ones are dropped; the ads
    // service clears it whenever it shows an ad, which first sends the outcome
    // of the ad before if it is still waiting.
    virtual bool IgnoreWatch() const = 0;
    virtual void SetIgnoreWatch(bool ignoreWatch) = 0;
    // Starts the providers once the service has run; started by the ads
    // service when the tracking-authorisation request is answered.
    virtual engine::Routine ManualActivate() = 0;

    virtual void LevelStart(const std::string& diff, const std::string& levelName, int levelNumber,
                            const std::string& startType, int levelCount) = 0;
    virtual void StageStart(const std::string& diff, const std::string& levelName, int levelNumber, int stageNumber,
                            const std::string& startType, int levelCount) = 0;
    virtual void LevelSkip(const std::string& diff, const std::string& levelName) = 0;
    virtual void LevelFinish(const std::string& diff, const std::string& result, int mistakes,
                             const std::string& levelName, int levelNumber, const std::string& startType, int hint,
                             int levelCount) = 0;
    // `isFirstPlay` is 1 for the stage's first answer ever, else 0.
    virtual void StageFinish(const std::string& diff, const std::string& result, int isFirstPlay, int mistakes,
                             const std::string& levelName, int levelNumber, int stageNumber,
                             const std::string& startType, int hint, int levelCount) = 0;
    virtual void TutorialStep(const std::string& stepName, int stepIndex) = 0;
    virtual void TutorialFinish() = 0;
    // `priority`: a watch is 1, a click 3; a higher one supersedes a waiting lower one.
    virtual void VideoAdsWatch(const std::string& source, const std::string& adType, const std::string& result,
                               int priority) = 0;
    // Only the milestones 5, 10, 20 and 30 are passed on.
    virtual void LevelCompleteCount(int count) = 0;
    virtual void RateUs(const std::string& showReason, int rateResult) = 0;
    virtual void VideoAdsStarted(const std::string& adType, const std::string& placement,
                                 const std::string& result) = 0;
    virtual void VideoAdsAvailable(const std::string& adType, const std::string& placement,
                                   const std::string& result) = 0;
    virtual void AddCoinsAfterLevel() = 0;
    virtual void AddContinueLevelFree() = 0;
    virtual void LoseDialogContinueCoins() = 0;
};

}  // namespace services::analytics
