#pragma once
#include "core/Subsystem.h"

namespace core {

// Creates and steps the analytics service.
class AnalyticsSubsystem final : public Subsystem {
protected:
    void CreateServices() override;
};

}  // namespace core
