#pragma once
// Sends the game's whole analytics vocabulary to the event-reporting SDK: one
// named event per report with its parameters in a fixed order, integers as
// integers and the connection flag as a boolean. Level and stage events are
// made durable at once (the SDK's send-buffered-events operation).
#include "engine/platform/analytics/AnalyticsEvent.h"
#include "engine/scene/Component.h"
#include "services/analytics/IAnalyticsProvider.h"

namespace services::analytics {

class YandexMetricaProvider : public engine::Component, public IAnalyticsProvider {
public:
    // Sets the SDK's user profile to the device's identifier, then counts as
    // activated from the next frame. Events are sent before that too.
    void Initialize() override;
    bool IsActivated() const { return _isActivated; }

    void LevelStart(const std::string& diff, const std::string& levelName, int levelNumber,
                    const std::string& startType, int levelCount) override;
    void StageStart(const std::string& diff, const std::string& levelName, int levelNumber, int stageNumber,
                    const std::string& startType, int levelCount) override;
    void LevelSkip(const std::string& diff, const std::string& levelName) override;
    void LevelFinish(const std::string& diff, int time, const std::string& result, int mistakes,
                     const std::string& levelName, int levelNumber, const std::string& startType, int hint,
                     int levelCount) override;
    void StageFinish(const std::string& diff, int time, const std::string& result, int isFirstPlay, int mistakes,
                     const std::string& levelName, int levelNumber, int stageNumber, const std::string& startType,
                     int hint, int levelCount) override;
    void LevelErrorSkipFinish(const std::string& levelName, const std::string& reason) override;
    void TutorialStep(const std::string& stepName, int stepIndex) override;
    void TutorialFinish() override;
    void VideoAdsWatch(const std::string& placement, const std::string& adType, const std::string& result,
                       bool connection) override;
    void RateUs(const std::string& showReason, int rateResult) override;
    void VideoAdsStared(const std::string& adType, const std::string& placement, const std::string& result,
                        bool connection) override;
    void VideoAdsAvailable(const std::string& adType, const std::string& placement, const std::string& result,
                           bool connection) override;
    void AddCoinsAfterLevel() override;
    void AddContinueLevelFree() override;
    void LoseDialogContinueCoins() override;

protected:
    bool WantsFrameUpdates() const override { return false; }

private:
    engine::Routine Activate();
    void Report(const std::string& name, const engine::AnalyticsParameters& parameters, bool flush);

    bool _isActivated = false;
};

}  // namespace services::analytics
