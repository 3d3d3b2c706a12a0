#pragma once
#include <chrono>
#include <cstdint>
#include <string>

#include "core/LocalNotificationSettings.h"
#include "engine/math/Color.h"

namespace services::notifications {

// Reminders shown by the system while the game is not running. Scheduling an
// id first cancels whatever is pending under it. `soundName` is accepted and
// unused: notifications carry no custom sound.
class ILocalNotificationService {
public:
    using TimeSpan = std::chrono::milliseconds;

    virtual ~ILocalNotificationService() = default;

    virtual void AddNotification(int32_t id, const std::string& title, const std::string& message, TimeSpan timeSpan,
                                 const engine::Color& color, const std::string& soundName) = 0;
    // The type's record of LocalNotificationSettings, its texts localized.
    virtual void AddNotification(core::LocalNotificationType notificationType, TimeSpan timeSpan,
                                 const std::string& soundName) = 0;
    virtual void RemoveNotification(core::LocalNotificationType notificationType) = 0;
    virtual void RemoveNotification(int32_t id) = 0;
    virtual void CancelAllLocalNotification() = 0;
};

}  // namespace services::notifications
