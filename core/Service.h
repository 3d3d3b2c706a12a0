#pragma once
// Base of every long-lived piece of functionality: a component on the "App"
// object, created by its subsystem, stepped Offline -> Ready -> Running.
#include <string>
#include <vector>

#include "core/INotificationDispatcher.h"
#include "core/IService.h"
#include "engine/base/Format.h"
#include "engine/scene/Component.h"

namespace core {

class Service : public engine::Component, public IService {
public:
    bool IsPaused() const override { return _isPaused; }
    void SetIsPaused(bool paused) override { _isPaused = paused; }
    ServiceStatus GetStatus() const override { return _status; }
    // The notification types this service wants in OnNotification; null for none.
    virtual const std::vector<NotificationType>* ObservedNotifications() const { return nullptr; }
    void Initialize(INotificationDispatcher* notificationDispatcher) override;
    void Pause(bool paused) override;
    // Overrides do their start work after calling this first.
    void Run() override;
    virtual void OnNotification(NotificationType notificationType, const NotificationParamsPtr& notificationParams);

    void Dispatch(NotificationType notificationType, const NotificationParamsPtr& notificationParams = nullptr);
    void Subscribe(NotificationType notificationType, const NotificationHandler& handler);

    // "[full class name] text" at information, warning or error level.
    template <class... Args>
    void Log(std::string_view format, const Args&... args) const {
        WriteLine(0, engine::Format(format, args...));
    }
    template <class... Args>
    void LogWarning(std::string_view format, const Args&... args) const {
        WriteLine(1, engine::Format(format, args...));
    }
    template <class... Args>
    void LogError(std::string_view format, const Args&... args) const {
        WriteLine(2, engine::Format(format, args...));
    }

    // Logs "[full class name] Waiting" once a frame until the status is `status`.
    engine::Routine WaitForStatus(ServiceStatus status);

protected:
    virtual void SetStatus(ServiceStatus status) { _status = status; }
    INotificationDispatcher* NotificationsDispatcher() const { return _notificationsDispatcher; }

private:
    void WriteLine(int level, const std::string& text) const;

    INotificationDispatcher* _notificationsDispatcher = nullptr;
    ServiceStatus _status = ServiceStatus::Offline;
    bool _isPaused = false;
};

}  // namespace core
