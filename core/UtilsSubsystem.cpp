/*
 * Runs the base class's step first, then looks up the delayed call service and keeps a non-owning
 * pointer.
 */
#include "core/UtilsSubsystem.h"

#include "core/DelayedCallService.h"
#include "core/Inject.h"

namespace core {

void UtilsSubsystem::CreateServices() {
    Subsystem::CreateServices();
    _delayedCallService = FindService<DelayedCallService>();
}

}  // namespace core

FABULA_INJECTION(core::UtilsSubsystem, { inject.Base<core::Subsystem>(); });
