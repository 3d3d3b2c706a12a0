#pragma once
#include "core/Inject.h"
#include "core/Service.h"
#include "services/localization/ILocaleService.h"
#include "services/notifications/ILocalNotificationService.h"

namespace services::notifications {

// A thin layer over the engine's notification scheduler; it keeps nothing itself.
class LocalNotificationService : public core::Service, public ILocalNotificationService {
public:
    void AddNotification(int32_t id, const std::string& title, const std::string& message, TimeSpan timeSpan,
                         const engine::Color& color, const std::string& soundName) override;
    // A type with no record is cancelled and not scheduled, with a warning.
    void AddNotification(core::LocalNotificationType notificationType, TimeSpan timeSpan,
                         const std::string& soundName) override;
    void RemoveNotification(core::LocalNotificationType notificationType) override;
    void RemoveNotification(int32_t id) override;
    void CancelAllLocalNotification() override;

protected:
    bool WantsFrameUpdates() const override { return false; }

private:
    FABULA_INJECTABLE(services::notifications::LocalNotificationService);

    const core::LocalNotificationInfo* GetNotificationIdByType(core::LocalNotificationType notificationType) const;

    core::Inject<core::LocalNotificationSettings> _localNotificationSettings;
    core::Inject<localization::ILocaleService> _localeService;
};

}  // namespace services::notifications
