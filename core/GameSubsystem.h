#pragma once
#include "core/Subsystem.h"

namespace core {

// Its services declare themselves with FABULA_SERVICE(core::GameSubsystem, place, Service).
class GameSubsystem final : public Subsystem {};

}  // namespace core
