/*
 * Registers the subsystem for injection, with core::Subsystem as its base.
 */
#include "core/NativeSubsystem.h"

#include "core/Inject.h"

FABULA_INJECTION(core::NativeSubsystem, { inject.Base<core::Subsystem>(); });
