#pragma once
#include "core/Subsystem.h"

namespace core {

// Its services declare themselves with FABULA_SERVICE(core::AnalyticsSubsystem, place, Service).
class AnalyticsSubsystem final : public Subsystem {};

}  // namespace core
