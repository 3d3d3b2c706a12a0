/*
 * Keeps a list of handlers per notification type and calls them in subscription order. Subscribe,
 * Unsubscribe and Dispatch meet only in the `_subscriptions` map. A type's entry appears with its
 * first subscription and then stays, possibly with an empty list.
 */
#include "core/NotificationDispatcher.h"

#include <algorithm>

namespace core {

void NotificationDispatcher::Dispatch(NotificationType notificationType,
                                      const NotificationParamsPtr& notificationParams) {
    auto it = _subscriptions.find(notificationType);
    if (it == _subscriptions.end() || it->second.empty()) return;
    // The copy also frees the loop from `it`, which a handler's Subscribe can invalidate. If A
    // unsubscribes B here, B still gets this notification; a handler that A adds waits for the
    // next dispatch.
    const HandlerSet snapshot = it->second;
    for (const NotificationHandler& handler : snapshot) {
        // A handler whose owner has been destroyed (before or during this dispatch) cannot be called.
        if (handler.CanInvoke()) handler(notificationType, notificationParams);
    }
}

void NotificationDispatcher::Subscribe(NotificationType notificationType, const NotificationHandler& handler) {
    HandlerSet& handlers = _subscriptions[notificationType];
    if (std::find(handlers.begin(), handlers.end(), handler) == handlers.end()) handlers.push_back(handler);
}

void NotificationDispatcher::Unsubscribe(NotificationType notificationType, const NotificationHandler& handler) {
    auto it = _subscriptions.find(notificationType);
    if (it == _subscriptions.end()) return;
    auto found = std::find(it->second.begin(), it->second.end(), handler);
    if (found != it->second.end()) it->second.erase(found);
}

size_t NotificationDispatcher::HandlerCount(NotificationType notificationType) const {
    auto it = _subscriptions.find(notificationType);
    return it == _subscriptions.end() ? 0 : it->second.size();
}

}  // namespace core
