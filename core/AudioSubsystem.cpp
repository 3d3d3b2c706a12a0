#include "core/AudioSubsystem.h"

#include "core/Inject.h"
#include "services/audio/MusicService.h"
#include "services/audio/SoundService.h"

namespace core {

// One line per service, in the subsystem's fixed order.
void AudioSubsystem::CreateServices() {
    AddService<services::audio::SoundService>();
    AddService<services::audio::MusicService>();
}

}  // namespace core

FABULA_INJECTION(core::AudioSubsystem, { inject.Base<core::Subsystem>(); });
