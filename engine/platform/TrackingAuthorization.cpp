/*
 * Keeps one answer for the whole process and hands it to the callback before Request returns.
 */
#include "engine/platform/TrackingAuthorization.h"

#include "engine/base/Log.h"

namespace engine {

namespace {

TrackingStatus g_status = TrackingStatus::NotDetermined;

}  // namespace

std::string_view TrackingStatusName(TrackingStatus status) {
    switch (status) {
        case TrackingStatus::NotDetermined:
            return "NotDetermined";
        case TrackingStatus::Restricted:
            return "Restricted";
        case TrackingStatus::Denied:
            return "Denied";
        case TrackingStatus::Authorized:
            return "Authorized";
    }
    // Reached only by a value that is none of the enumerators, such as one cast from an integer.
    return "NotDetermined";
}

void TrackingAuthorization::Request(const Callback& callback) {
    // Stored before the callback runs, so a call of Status inside it already gives this answer.
    g_status = TrackingStatus::Authorized;
    Log::Info("TrackingAuthorization: no prompt on this platform; answered {0}", TrackingStatusName(g_status));
    if (callback) callback(g_status);
}

TrackingStatus TrackingAuthorization::Status() {
    return g_status;
}

}  // namespace engine
