/*
 * Schedules and cancels system reminders by number, passing each call on to the current engine
 * scheduler. A reminder can be given in full or by type; a type is looked up in the settings for
 * its texts and color, and its enum value serves as the scheduler id. Both ways share one range of
 * ids, so a plain id equal to a type's value replaces that type's reminder.
 */
#include "services/notifications/LocalNotificationService.h"

#include "core/NativeSubsystem.h"
#include "core/ServiceCatalogue.h"
#include "engine/platform/NotificationScheduler.h"

namespace services::notifications {

using engine::NotificationScheduler;

void LocalNotificationService::AddNotification(int32_t id, const std::string& title, const std::string& message,
                                               TimeSpan timeSpan, const engine::Color& color,
                                               const std::string& /*soundName*/) {
    NotificationScheduler& scheduler = NotificationScheduler::Current();
    scheduler.Cancel(id);
    scheduler.Send(id, timeSpan, title, message, color, NotificationScheduler::DEFAULT_ICON);
}

void LocalNotificationService::AddNotification(core::LocalNotificationType notificationType, TimeSpan timeSpan,
                                               const std::string& /*soundName*/) {
    const auto id = static_cast<int32_t>(notificationType);
    NotificationScheduler& scheduler = NotificationScheduler::Current();
    // Cancelling comes before the record lookup, so a type without a record ends with nothing
    // pending rather than an old reminder.
    scheduler.Cancel(id);
    const core::LocalNotificationInfo* info = GetNotificationIdByType(notificationType);
    if (!info) {
        LogWarning("No notification record for type {0}; nothing scheduled", id);
        return;
    }
    // The record holds text ids, which are resolved now. A reminder already scheduled keeps its
    // wording after a language change until it is added again. Without a locale service the ids
    // themselves are sent.
    std::string title = _localeService ? _localeService->GetString(info->title) : info->title;
    std::string message = _localeService ? _localeService->GetString(info->message) : info->message;
    scheduler.Send(id, timeSpan, title, message, info->color, NotificationScheduler::DEFAULT_ICON);
}

// Must use the same cast as AddNotification, or the reminder would not be found under its id.
void LocalNotificationService::RemoveNotification(core::LocalNotificationType notificationType) {
    RemoveNotification(static_cast<int32_t>(notificationType));
}

void LocalNotificationService::RemoveNotification(int32_t id) {
    NotificationScheduler::Current().Cancel(id);
}

void LocalNotificationService::CancelAllLocalNotification() {
    NotificationScheduler::Current().CancelAll();
}

// Returns the first record of the type, or null both when there are no settings and when no record
// matches. The pointer refers into the settings' list and is meant for use at once, not for
// keeping.
const core::LocalNotificationInfo* LocalNotificationService::GetNotificationIdByType(
    core::LocalNotificationType notificationType) const {
    if (!_localNotificationSettings) return nullptr;
    for (const core::LocalNotificationInfo& info : _localNotificationSettings->localNotifications) {
        if (info.type == notificationType) return &info;
    }
    return nullptr;
}

}  // namespace services::notifications

FABULA_INJECTION(services::notifications::LocalNotificationService, {
    inject.Base<core::Service>();
    inject.Alias<services::notifications::ILocalNotificationService>();
    inject.Private("_localNotificationSettings",
                   &services::notifications::LocalNotificationService::_localNotificationSettings);
    inject.Private("_localeService", &services::notifications::LocalNotificationService::_localeService);
});

// Created by its subsystem in place 1 of its services.
FABULA_SERVICE(core::NativeSubsystem, 1, services::notifications::LocalNotificationService);
