#pragma once
#include "core/Subsystem.h"

namespace core {

// Its services declare themselves with FABULA_SERVICE(core::AudioSubsystem, place, Service).
class AudioSubsystem final : public Subsystem {};

}  // namespace core
