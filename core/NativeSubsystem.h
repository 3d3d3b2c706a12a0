#pragma once
#include "core/Subsystem.h"

namespace core {

// Creates and steps the local notification, preference store and ads services.
class NativeSubsystem final : public Subsystem {
protected:
    void CreateServices() override;
};

}  // namespace core
