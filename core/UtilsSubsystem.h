#pragma once
#include "core/Subsystem.h"

namespace core {

class DelayedCallService;

// Its services declare themselves with FABULA_SERVICE(core::UtilsSubsystem, place, Service).
class UtilsSubsystem final : public Subsystem {
protected:
    void CreateServices() override;

private:
    DelayedCallService* _delayedCallService = nullptr;
};

}  // namespace core
