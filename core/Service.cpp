/*
 * Carries a service through its start and links it to the notification bus. Initialize has to come
 * before Run: it stores the dispatcher that Run, Dispatch and Subscribe use, and without one they
 * skip the bus silently.
 */
#include "core/Service.h"

#include "core/Inject.h"
#include "engine/base/Log.h"
#include "engine/base/TypeName.h"

namespace core {

void Service::Initialize(INotificationDispatcher* notificationDispatcher) {
    _notificationsDispatcher = notificationDispatcher;
    SetStatus(ServiceStatus::Ready);
}

void Service::Pause(bool paused) {
    // Only records the flag; notifications keep arriving while the service is paused.
    _isPaused = paused;
}

void Service::Run() {
    SetStatus(ServiceStatus::Running);
    const std::vector<NotificationType>* observed = ObservedNotifications();
    if (!observed || !_notificationsDispatcher) return;
    // OnNotification is virtual, so the handler reaches the subclass's override.
    for (NotificationType type : *observed) _notificationsDispatcher->Subscribe(type, {this, &Service::OnNotification});
}

void Service::OnNotification(NotificationType, const NotificationParamsPtr&) {}

void Service::Dispatch(NotificationType notificationType, const NotificationParamsPtr& notificationParams) {
    if (_notificationsDispatcher) _notificationsDispatcher->Dispatch(notificationType, notificationParams);
}

void Service::Subscribe(NotificationType notificationType, const NotificationHandler& handler) {
    if (_notificationsDispatcher) _notificationsDispatcher->Subscribe(notificationType, handler);
}

void Service::WriteLine(int level, const std::string& text) const {
    std::string line = engine::Format("[{0}] {1}", engine::DynamicTypeName(*this), text);
    engine::Log::Write(level == 0   ? engine::LogLevel::Info
                       : level == 1 ? engine::LogLevel::Warning
                                    : engine::LogLevel::Error,
                       line);
}

// Waits for exactly this status, not for at least it: waiting for Ready on a service that is
// already Running does not end unless the status returns to Ready.
engine::Routine Service::WaitForStatus(ServiceStatus status) {
    while (_status != status) {
        Log("Waiting");
        co_await engine::NextFrame();
    }
}

}  // namespace core

FABULA_INJECTION(core::Service, {});
