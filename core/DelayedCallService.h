#pragma once
// The game's timer: callbacks run once, a number of seconds of real time
// (unscaled, running on while the game is paused) from when they were asked.
// Due calls run in the order they were queued, in the service's Update.
#include <vector>

#include "core/IDelayedCallService.h"
#include "core/Service.h"

namespace core {

struct DelayedCallbackItem {
    float Delay = 0;  // the due time: real seconds since start-up
    DelayedCallback DelCallback;
    bool CheckNull = false;
};

class DelayedCallService : public Service, public IDelayedCallService {
public:
    void DelayedCall(float delay, const DelayedCallback& callback, bool checkNull) override;
    void DoInMainThread(const DelayedCallback& callback) override;
    void RemoveDelayedCallsTo(const DelayedCallback& callback) override;

    const std::vector<DelayedCallbackItem>& PendingCalls() const { return delayedCalls; }
    int DalayedCallsCount = 0;  // pending calls as of the last change or pass

protected:
    void Update() override;

private:
    std::vector<DelayedCallbackItem> delayedCalls;
};

}  // namespace core
