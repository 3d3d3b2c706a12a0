/*
 * Declares how senders and handlers meet by notification type alone, without knowing each other.
 */
#pragma once
#include "core/NotificationHandler.h"

namespace core {

class INotificationDispatcher {
public:
    virtual ~INotificationDispatcher() = default;
    // The default applies to calls made through this interface; an override has to state its own.
    virtual void Dispatch(NotificationType notificationType,
                          const NotificationParamsPtr& notificationParams = nullptr) = 0;
    virtual void Subscribe(NotificationType notificationType, const NotificationHandler& handler) = 0;
    virtual void Unsubscribe(NotificationType notificationType, const NotificationHandler& handler) = 0;
};

}  // namespace core
