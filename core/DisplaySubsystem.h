#pragma once
#include "core/Subsystem.h"

namespace core {

class SceneLoaderService;

// Creates and steps the scene loader, view manager and locale services.
class DisplaySubsystem final : public Subsystem {
protected:
    void CreateServices() override;

private:
    SceneLoaderService* _sceneLoaderService = nullptr;
};

}  // namespace core
