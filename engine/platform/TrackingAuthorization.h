#pragma once
// The system's app-tracking authorisation request. Ads and analytics start
// only from its answer, so it must always answer. This platform has no such
// prompt and puts no limit on tracking: the answer is Authorized, given at
// once, inside Request.
#include <functional>
#include <string_view>

namespace engine {

enum class TrackingStatus { NotDetermined, Restricted, Denied, Authorized };

std::string_view TrackingStatusName(TrackingStatus status);

class TrackingAuthorization {
public:
    using Callback = std::function<void(TrackingStatus)>;

    // Calls `callback` with the answer (here, before returning). A null callback is ignored.
    static void Request(const Callback& callback);
    // The answer so far: NotDetermined until the first Request.
    static TrackingStatus Status();
};

}  // namespace engine
