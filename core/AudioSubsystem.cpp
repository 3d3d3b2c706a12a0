#include "core/AudioSubsystem.h"

#include "core/Inject.h"

namespace core {

// One line per service, in the subsystem's fixed order.
void AudioSubsystem::CreateServices() {
}

}  // namespace core

FABULA_INJECTION(core::AudioSubsystem, { inject.Base<core::Subsystem>(); });
