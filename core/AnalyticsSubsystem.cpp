/*
 * Declares that the injection of AnalyticsSubsystem is just its Subsystem base's.
 */
#include "core/AnalyticsSubsystem.h"

#include "core/Inject.h"

FABULA_INJECTION(core::AnalyticsSubsystem, { inject.Base<core::Subsystem>(); });
