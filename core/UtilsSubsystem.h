#pragma once
#include "core/Subsystem.h"

namespace core {

class DelayedCallService;

// Creates and steps the delayed call service.
class UtilsSubsystem final : public Subsystem {
protected:
    void CreateServices() override;

private:
    DelayedCallService* _delayedCallService = nullptr;
};

}  // namespace core
