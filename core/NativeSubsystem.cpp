#include "core/NativeSubsystem.h"

#include "core/Inject.h"

namespace core {

// One line per service, in the subsystem's fixed order.
void NativeSubsystem::CreateServices() {
}

}  // namespace core

FABULA_INJECTION(core::NativeSubsystem, { inject.Base<core::Subsystem>(); });
