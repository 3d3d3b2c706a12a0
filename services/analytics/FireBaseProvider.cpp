/*
 * Logs a login event on initialisation and one conversion event per reported level milestone.
 */
#include "services/analytics/FireBaseProvider.h"

#include "engine/base/Format.h"
#include "engine/platform/analytics/AnalyticsSdks.h"

namespace services::analytics {

void FireBaseProvider::Initialize() {
    engine::AnalyticsSdks::ConversionEvents().LogEvent(engine::IConversionEventSdk::LOGIN_EVENT);
}

void FireBaseProvider::LevelCompleteCount(int count) {
    // The count becomes part of the event name: 10 logs levels_completed_10.
    engine::AnalyticsSdks::ConversionEvents().LogEvent(engine::Format("levels_completed_{0}", count));
}

}  // namespace services::analytics
