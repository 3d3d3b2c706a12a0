/*
 * Registers the audio subsystem for injection, building on the registration of Subsystem.
 */
#include "core/AudioSubsystem.h"

#include "core/Inject.h"

FABULA_INJECTION(core::AudioSubsystem, { inject.Base<core::Subsystem>(); });
