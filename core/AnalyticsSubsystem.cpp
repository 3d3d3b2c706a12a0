#include "core/AnalyticsSubsystem.h"

#include "core/Inject.h"

namespace core {

// One line per service, in the subsystem's fixed order.
void AnalyticsSubsystem::CreateServices() {
}

}  // namespace core

FABULA_INJECTION(core::AnalyticsSubsystem, { inject.Base<core::Subsystem>(); });
