#pragma once
#include "core/Delegate.h"

namespace core {

// A call with identity (see Delegate): {this, &Level::OnIntroDone} or {this, "id", lambda}.
using DelayedCallback = Delegate<void()>;

class IDelayedCallService {
public:
    virtual ~IDelayedCallService() = default;
    // Calls `callback` once, `delay` seconds of real time from now. A callback whose owning
    // engine object has been destroyed by then is always skipped; with checkNull, so is a
    // callback without owner.
    virtual void DelayedCall(float delay, const DelayedCallback& callback, bool checkNull) = 0;
    // Calls `callback` at the next pass (main thread only, despite the name).
    virtual void DoInMainThread(const DelayedCallback& callback) = 0;
    // Drops every pending call of an equal callback.
    virtual void RemoveDelayedCallsTo(const DelayedCallback& callback) = 0;
};

}  // namespace core
