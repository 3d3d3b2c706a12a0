#include "core/GameSubsystem.h"

#include "core/Inject.h"
#include "services/player/GameOptionsService.h"
#include "services/player/PlayerDataService.h"

namespace core {

// One line per service, in the subsystem's fixed order.
void GameSubsystem::CreateServices() {
    AddService<services::player::GameOptionsService>();
    AddService<services::player::PlayerDataService>();
}

}  // namespace core

FABULA_INJECTION(core::GameSubsystem, { inject.Base<core::Subsystem>(); });
