#include "core/NativeSubsystem.h"

#include "core/Inject.h"
#include "services/notifications/LocalNotificationService.h"
#include "services/player/PlayerPrefsService.h"

namespace core {

// One line per service, in the subsystem's fixed order.
void NativeSubsystem::CreateServices() {
    AddService<services::notifications::LocalNotificationService>();
    AddService<services::player::PlayerPrefsService>();
}

}  // namespace core

FABULA_INJECTION(core::NativeSubsystem, { inject.Base<core::Subsystem>(); });
