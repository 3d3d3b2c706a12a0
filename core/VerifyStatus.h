#pragma once
// Waits for stepped routines: they go on while any member reports a status
// other than the awaited one (a member that has moved past it keeps the wait
// going too) and end at the first check where all report exactly it.
#include <vector>

#include "core/ISubsystem.h"
#include "engine/runtime/Routine.h"

namespace core {

class VerifyServiceStatus final : public engine::CustomYieldInstruction {
public:
    VerifyServiceStatus(ServiceStatus status, std::vector<IService*> services)
        : _status(status), _services(std::move(services)) {}
    bool KeepWaiting() override {
        for (IService* service : _services)
            if (service->GetStatus() != _status) return true;
        return false;
    }

private:
    ServiceStatus _status;
    std::vector<IService*> _services;
};

class VerifySubsystemStatus final : public engine::CustomYieldInstruction {
public:
    VerifySubsystemStatus(SubsystemStatus status, std::vector<ISubsystem*> subsystems)
        : _status(status), _subsystems(std::move(subsystems)) {}
    bool KeepWaiting() override {
        for (ISubsystem* subsystem : _subsystems)
            if (subsystem->GetStatus() != _status) return true;
        return false;
    }

private:
    SubsystemStatus _status;
    std::vector<ISubsystem*> _subsystems;
};

}  // namespace core
