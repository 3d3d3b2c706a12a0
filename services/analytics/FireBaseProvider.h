#pragma once
// Sends the conversion-events SDK the login at start and the
// level-completion milestones ("levels_completed_5", ...); nothing else.
#include "engine/scene/Component.h"
#include "services/analytics/IAnalyticsProvider.h"

namespace services::analytics {

class FireBaseProvider : public engine::Component, public IAnalyticsProvider {
public:
    void Initialize() override;
    void LevelCompleteCount(int count) override;

protected:
    bool WantsFrameUpdates() const override { return false; }
};

}  // namespace services::analytics
