#include "core/DelayedCallService.h"

#include <algorithm>

#include "core/Inject.h"
#include "core/ServiceCatalogue.h"
#include "core/UtilsSubsystem.h"
#include "engine/base/Log.h"
#include "engine/runtime/Engine.h"

namespace core {

namespace {
float RealTimeNow() {
    return static_cast<float>(engine::Engine::Current().GetTime().RealtimeSinceStartup());
}
}  // namespace

void DelayedCallService::DelayedCall(float delay, const DelayedCallback& callback, bool checkNull) {
    delayedCalls.push_back({RealTimeNow() + delay, callback, checkNull});
    DalayedCallsCount = static_cast<int>(delayedCalls.size());
}

void DelayedCallService::DoInMainThread(const DelayedCallback& callback) {
    delayedCalls.push_back({0, callback, false});
    DalayedCallsCount = static_cast<int>(delayedCalls.size());
}

void DelayedCallService::RemoveDelayedCallsTo(const DelayedCallback& callback) {
    delayedCalls.erase(std::remove_if(delayedCalls.begin(), delayedCalls.end(),
                                      [&](const DelayedCallbackItem& item) { return item.DelCallback == callback; }),
                       delayedCalls.end());
    DalayedCallsCount = static_cast<int>(delayedCalls.size());
}

void DelayedCallService::Update() {
    const float now = RealTimeNow();
    // By position, re-reading the length: callbacks may queue (or remove) calls during the pass.
    for (size_t i = 0; i < delayedCalls.size();) {
        if (delayedCalls[i].Delay > now) {
            ++i;
            continue;
        }
        DelayedCallbackItem item = std::move(delayedCalls[i]);
        delayedCalls.erase(delayedCalls.begin() + static_cast<std::ptrdiff_t>(i));
        // A callback whose owner was destroyed cannot be called, whatever CheckNull says:
        // its method or lambda would run on freed memory.
        bool unavailable =
            !item.DelCallback || (item.CheckNull && !item.DelCallback.OwnerAlive()) || !item.DelCallback.CanInvoke();
        if (unavailable) {
            engine::Log::Info("sorry delay call listener are unavailable at the moment");
            continue;
        }
        item.DelCallback();
    }
    DalayedCallsCount = static_cast<int>(delayedCalls.size());
}

}  // namespace core

FABULA_INJECTION(core::DelayedCallService, {
    inject.Base<core::Service>();
    inject.Alias<core::IDelayedCallService>();
});

// Created by its subsystem in place 1 of its services.
FABULA_SERVICE(core::UtilsSubsystem, 1, core::DelayedCallService);
