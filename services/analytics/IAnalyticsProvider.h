#pragma once
// Turns the analytics service's reports into the events of one analytics
// service. The service calls every operation on every provider; a provider
// overrides those it sends something for, the others do nothing.
#include <string>

namespace services::analytics {

class IAnalyticsProvider {
public:
    virtual ~IAnalyticsProvider() = default;

    virtual void Initialize() {}
    virtual void LevelStart(const std::string& /*diff*/, const std::string& /*levelName*/, int /*levelNumber*/,
                            const std::string& /*startType*/, int /*levelCount*/) {}
    virtual void StageStart(const std::string& /*diff*/, const std::string& /*levelName*/, int /*levelNumber*/,
                            int /*stageNumber*/, const std::string& /*startType*/, int /*levelCount*/) {}
    virtual void LevelSkip(const std::string& /*diff*/, const std::string& /*levelName*/) {}
    virtual void LevelFinish(const std::string& /*diff*/, int /*time*/, const std::string& /*result*/, int /*mistakes*/,
                             const std::string& /*levelName*/, int /*levelNumber*/, const std::string& /*startType*/,
                             int /*hint*/, int /*levelCount*/) {}
    virtual void StageFinish(const std::string& /*diff*/, int /*time*/, const std::string& /*result*/,
                             int /*isFirstPlay*/, int /*mistakes*/, const std::string& /*levelName*/,
                             int /*levelNumber*/, int /*stageNumber*/, const std::string& /*startType*/, int /*hint*/,
                             int /*levelCount*/) {}
    virtual void LevelErrorSkipFinish(const std::string& /*levelName*/, const std::string& /*reason*/) {}
    virtual void TutorialStep(const std::string& /*stepName*/, int /*stepIndex*/) {}
    virtual void TutorialFinish() {}
    virtual void VideoAdsWatch(const std::string& /*placement*/, const std::string& /*adType*/,
                               const std::string& /*result*/, bool /*connection*/) {}
    virtual void LevelCompleteCount(int /*count*/) {}
    virtual void RateUs(const std::string& /*showReason*/, int /*rateResult*/) {}
    virtual void VideoAdsStared(const std::string& /*adType*/, const std::string& /*placement*/,
                                const std::string& /*result*/, bool /*connection*/) {}
    virtual void VideoAdsAvailable(const std::string& /*adType*/, const std::string& /*placement*/,
                                   const std::string& /*result*/, bool /*connection*/) {}
    virtual void AddCoinsAfterLevel() {}
    virtual void AddContinueLevelFree() {}
    virtual void LoseDialogContinueCoins() {}
};

}  // namespace services::analytics
