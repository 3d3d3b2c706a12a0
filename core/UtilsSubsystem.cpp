#include "core/UtilsSubsystem.h"

#include "core/DelayedCallService.h"
#include "core/Inject.h"

namespace core {

// One line per service, in the subsystem's fixed order.
void UtilsSubsystem::CreateServices() {
    _delayedCallService = AddService<DelayedCallService>();
}

}  // namespace core

FABULA_INJECTION(core::UtilsSubsystem, { inject.Base<core::Subsystem>(); });
