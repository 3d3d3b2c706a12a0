#pragma once
// Starts the attribution SDK with the account's dev key and app id and a
// minimum of 300 seconds between sessions; sends no events. Without
// well-formed account values (see AnalyticsSettings) it starts nothing.
#include <string>

#include "engine/scene/Component.h"
#include "services/analytics/IAnalyticsProvider.h"

namespace services::analytics {

class AppsFlyerProvider : public engine::Component, public IAnalyticsProvider {
public:
    static constexpr int MIN_TIME_BETWEEN_SESSIONS = 300;

    // The account values, already checked for their form.
    void Configure(std::string devKey, std::string appId);
    void Initialize() override;

protected:
    bool WantsFrameUpdates() const override { return false; }

private:
    std::string _devKey;
    std::string _appId;
};

}  // namespace services::analytics
