#include "core/GameSubsystem.h"

#include "core/Inject.h"

namespace core {

// One line per service, in the subsystem's fixed order.
void GameSubsystem::CreateServices() {
}

}  // namespace core

FABULA_INJECTION(core::GameSubsystem, { inject.Base<core::Subsystem>(); });
