#pragma once
#include "core/Subsystem.h"

namespace core {

// Creates and steps the sound and music services.
class AudioSubsystem final : public Subsystem {
protected:
    void CreateServices() override;
};

}  // namespace core
