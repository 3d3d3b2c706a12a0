#pragma once
#include "core/Subsystem.h"

namespace core {

// Creates and steps the game options and player data services.
class GameSubsystem final : public Subsystem {
protected:
    void CreateServices() override;
};

}  // namespace core
