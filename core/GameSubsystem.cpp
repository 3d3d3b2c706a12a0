/*
 * Registers a table that only links to the base, whose visible members and alias it inherits.
 */
#include "core/GameSubsystem.h"

#include "core/Inject.h"

FABULA_INJECTION(core::GameSubsystem, { inject.Base<core::Subsystem>(); });
