/*
 * Hands the account values from Configure to the attribution SDK, or logs a warning and starts
 * nothing if either is empty.
 */
#include "services/analytics/AppsFlyerProvider.h"

#include "engine/base/Log.h"
#include "engine/platform/analytics/AnalyticsSdks.h"

namespace services::analytics {

void AppsFlyerProvider::Configure(std::string devKey, std::string appId) {
    _devKey = std::move(devKey);
    _appId = std::move(appId);
}

void AppsFlyerProvider::Initialize() {
    if (_devKey.empty() || _appId.empty()) {
        engine::Log::Warning("AppsFlyerProvider: no attribution account configured; attribution stays off");
        return;
    }
    engine::IAttributionSdk& sdk = engine::AnalyticsSdks::Attribution();
    sdk.InitSdk(_devKey, _appId);
    // Set before StartSdk so that the limit is in place when the first session begins.
    sdk.SetMinTimeBetweenSessions(MIN_TIME_BETWEEN_SESSIONS);
    sdk.StartSdk();
}

}  // namespace services::analytics
