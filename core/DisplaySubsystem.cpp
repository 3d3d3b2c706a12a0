/*
 * Creates the display services and keeps a pointer to the scene loader.
 */
#include "core/DisplaySubsystem.h"

#include "core/SceneLoaderService.h"
#include "core/Inject.h"

namespace core {

void DisplaySubsystem::CreateServices() {
    // The base goes first so that the services exist before the lookup.
    Subsystem::CreateServices();
    _sceneLoaderService = FindService<SceneLoaderService>();
}

}  // namespace core

FABULA_INJECTION(core::DisplaySubsystem, { inject.Base<core::Subsystem>(); });
