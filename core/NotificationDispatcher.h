#pragma once
// The notification bus: handlers per type, called at once inside Dispatch.
// Dispatch walks a snapshot of the type's handlers, so handlers may subscribe,
// unsubscribe and dispatch again while it runs. Nothing is caught: an
// exception from a handler ends the dispatch and reaches the sender.
#include <unordered_map>
#include <vector>

#include "core/INotificationDispatcher.h"

namespace core {

class NotificationDispatcher final : public INotificationDispatcher {
public:
    void Dispatch(NotificationType notificationType,
                  const NotificationParamsPtr& notificationParams = nullptr) override;
    void Subscribe(NotificationType notificationType, const NotificationHandler& handler) override;
    void Unsubscribe(NotificationType notificationType, const NotificationHandler& handler) override;

    // Handlers subscribed for the type now (0 when none ever was).
    size_t HandlerCount(NotificationType notificationType) const;

private:
    // A set in subscription order; equal handlers appear once.
    using HandlerSet = std::vector<NotificationHandler>;
    std::unordered_map<NotificationType, HandlerSet> _subscriptions;
};

}  // namespace core
