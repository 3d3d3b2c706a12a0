#include "core/DisplaySubsystem.h"

#include "core/SceneLoaderService.h"
#include "core/Inject.h"
#include "services/localization/LocaleService.h"

namespace core {

// One line per service, in the subsystem's fixed order.
void DisplaySubsystem::CreateServices() {
    _sceneLoaderService = AddService<SceneLoaderService>();
    AddService<services::localization::LocaleService>();
}

}  // namespace core

FABULA_INJECTION(core::DisplaySubsystem, { inject.Base<core::Subsystem>(); });
