#pragma once
#include "core/Subsystem.h"

namespace core {

class SceneLoaderService;

// Its services declare themselves with FABULA_SERVICE(core::DisplaySubsystem, place, Service).
class DisplaySubsystem final : public Subsystem {
protected:
    void CreateServices() override;

private:
    SceneLoaderService* _sceneLoaderService = nullptr;
};

}  // namespace core
