/*
 * Lets services of different classes be initialized, run, paused and asked for their status
 * through one interface.
 */
#pragma once
#include <cstdint>

namespace core {

// Pointers need only this declaration, so the dispatcher's header stays out.
class INotificationDispatcher;

enum class ServiceStatus : int32_t { Offline = 0, Ready = 1, Running = 2 };

class IService {
public:
    virtual ~IService() = default;
    virtual bool IsPaused() const = 0;
    virtual void SetIsPaused(bool paused) = 0;
    virtual ServiceStatus GetStatus() const = 0;
    virtual void Initialize(INotificationDispatcher* notificationDispatcher) = 0;
    virtual void Pause(bool paused) = 0;
    virtual void Run() = 0;
};

}  // namespace core
