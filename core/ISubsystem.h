/*
 * Declares how a group of services is driven as one unit, from receiving the dispatcher to being
 * run and controlled, with a status for the stage reached.
 */
#pragma once
#include <cstdint>
#include <vector>

#include "core/IService.h"

namespace core {

enum class SubsystemStatus : int32_t {
    Offline = 0,
    NotReady = 1,
    Ready = 2,
    Started = 3,
    Running = 4,
    Controlling = 5
};

class ISubsystem {
public:
    virtual ~ISubsystem() = default;
    virtual bool IsPaused() const = 0;
    virtual void SetIsPaused(bool paused) = 0;
    virtual void Control() = 0;
    // The list comes by value, so changing it does not alter the subsystem's own.
    virtual std::vector<IService*> GetAllServices() const = 0;
    virtual SubsystemStatus GetStatus() const = 0;
    virtual void Initialize(INotificationDispatcher* notificationsDispatcher) = 0;
    virtual void Pause(bool paused) = 0;
    virtual void Run() = 0;
    virtual void StartSubsystem() = 0;
};

}  // namespace core
