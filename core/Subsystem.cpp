/*
 * Creates a subsystem's services on Awake and steps them together. Initialize and Run call each
 * service in list order, then start a coroutine that sets Ready or Running after
 * VerifyServiceStatus completes, so the status changes later than the call. Initialize also stores
 * the dispatcher that Dispatch uses.
 */
#include "core/Subsystem.h"

#include "core/Inject.h"
#include "core/ServiceCatalogue.h"
#include "core/VerifyStatus.h"

namespace core {

void Subsystem::Awake() {
    CreateServices();
}

void Subsystem::CreateServices() {
    // typeid gives the most derived class because Awake runs after construction; in a constructor
    // it would name the base.
    for (const auto& entry : ServiceCatalogue::For(std::type_index(typeid(*this))))
        if (IService* service = entry.create(*GetGameObject())) Services.push_back(service);
}

void Subsystem::Start() {
    SetStatus(SubsystemStatus::NotReady);
    AdditionalStart();
}

void Subsystem::Control() {
    SetStatus(SubsystemStatus::Controlling);
}

void Subsystem::Initialize(INotificationDispatcher* notificationDispatcher) {
    _notificationDispatcher = notificationDispatcher;
    // Looping over a copy keeps the iteration valid if a service's Initialize changes Services.
    const std::vector<IService*> services = Services;
    for (IService* service : services) service->Initialize(notificationDispatcher);
    StartCoroutine(WaitForServicesStatus(ServiceStatus::Ready, SubsystemStatus::Ready));
}

void Subsystem::StartSubsystem() {
    SetStatus(SubsystemStatus::Started);
}

void Subsystem::Run() {
    const std::vector<IService*> services = Services;
    for (IService* service : services) service->Run();
    StartCoroutine(WaitForServicesStatus(ServiceStatus::Running, SubsystemStatus::Running));
}

void Subsystem::Pause(bool paused) {
    // The flag is set first, so a service that asks IsPaused during its Pause sees the new value.
    _isPaused = paused;
    const std::vector<IService*> services = Services;
    for (IService* service : services) service->Pause(paused);
}

void Subsystem::Dispatch(NotificationType notificationType, const NotificationParamsPtr& notificationParams) {
    _notificationDispatcher->Dispatch(notificationType, notificationParams);
}

engine::Routine Subsystem::WaitForServicesStatus(ServiceStatus status, SubsystemStatus subsystemStatusToSet) {
    co_await VerifyServiceStatus(status, GetAllServices());
    SetStatus(subsystemStatusToSet);
}

}  // namespace core

FABULA_INJECTION(core::Subsystem, {});
