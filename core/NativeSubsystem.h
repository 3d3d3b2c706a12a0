#pragma once
#include "core/Subsystem.h"

namespace core {

// Its services declare themselves with FABULA_SERVICE(core::NativeSubsystem, place, Service).
class NativeSubsystem final : public Subsystem {};

}  // namespace core
