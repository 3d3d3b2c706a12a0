#pragma once
// Base of the six subsystems: a component on the "App" object that creates
// its services when it is added (those declared for it with FABULA_SERVICE,
// see core/ServiceCatalogue.h) and steps them through their states together.
#include <vector>

#include "core/INotificationDispatcher.h"
#include "core/ISubsystem.h"
#include "core/Service.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace core {

class Subsystem : public engine::Component, public ISubsystem {
public:
    bool IsPaused() const override { return _isPaused; }
    void SetIsPaused(bool paused) override { _isPaused = paused; }
    SubsystemStatus GetStatus() const override { return _status; }
    void Control() override;
    std::vector<IService*> GetAllServices() const override { return Services; }
    void Initialize(INotificationDispatcher* notificationDispatcher) override;
    void Pause(bool paused) override;
    void Run() override;
    void StartSubsystem() override;

    // Only valid after Initialize.
    void Dispatch(NotificationType notificationType, const NotificationParamsPtr& notificationParams = nullptr);

protected:
    // Creates the catalogued services of this subsystem's class, in place order.
    // Test subsystems override it to add their own with AddService.
    virtual void CreateServices();
    // The first service of this subsystem that is a T, or null.
    template <class T>
    T* FindService() const {
        for (IService* s : Services)
            if (auto* t = dynamic_cast<T*>(s)) return t;
        return nullptr;
    }
    virtual void AdditionalStart() {}
    virtual void SetStatus(SubsystemStatus status) { _status = status; }

    // Adds a service as a component of this subsystem's object and appends it to Services.
    template <class T>
    T* AddService() {
        static_assert(std::is_base_of_v<IService, T>);
        T* service = GetGameObject()->AddComponent<T>();
        Services.push_back(service);
        return service;
    }

    void Awake() override;
    void Start() override;

    std::vector<IService*> Services;

private:
    engine::Routine WaitForServicesStatus(ServiceStatus status, SubsystemStatus subsystemStatusToSet);

    INotificationDispatcher* _notificationDispatcher = nullptr;
    SubsystemStatus _status = SubsystemStatus::Offline;
    bool _isPaused = false;
};

}  // namespace core
