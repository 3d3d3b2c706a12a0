#pragma once
// The three analytics SDKs the game reports to, each behind the few
// operations the game uses:
//
//   IEventReportingSdk   named events with ordered parameters, a user profile
//                        id, and an operation that sends the buffered events;
//                        started by Activate
//   IConversionEventSdk  named events without parameters (the login at start,
//                        the level-completion milestones)
//   IAttributionSdk      install attribution: started with a dev key and an
//                        app id and a minimum time between sessions
//
// A phone build installs the vendors' SDKs behind these. On the desktop each
// is a stand-in that appends what it receives to a JSON Lines file of the data
// directory, <data>/analytics/<service>.jsonl (see AnalyticsEventLog). Before
// Open, and in tests that open nothing, the stand-ins keep their lines in memory.
// All calls come from the main thread.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/platform/analytics/AnalyticsEvent.h"

namespace engine {

class AnalyticsEventLog;

class IEventReportingSdk {
public:
    virtual ~IEventReportingSdk() = default;
    virtual void Activate() = 0;
    virtual void SetUserProfileId(const std::string& id) = 0;
    virtual void ReportEvent(const std::string& name, const AnalyticsParameters& parameters) = 0;
    // Makes every event reported so far durable (sends them, on a phone).
    virtual void SendEventsBuffer() = 0;
};

class IConversionEventSdk {
public:
    // The SDK's predefined event for a user signing in.
    static constexpr const char* LOGIN_EVENT = "login";

    virtual ~IConversionEventSdk() = default;
    virtual void LogEvent(const std::string& name) = 0;
};

class IAttributionSdk {
public:
    virtual ~IAttributionSdk() = default;
    virtual void InitSdk(const std::string& devKey, const std::string& appId) = 0;
    virtual void SetMinTimeBetweenSessions(int seconds) = 0;
    virtual void StartSdk() = 0;
};

class AnalyticsSdks {
public:
    // The files of the desktop stand-ins, named after the service each stands in for.
    static constexpr const char* FOLDER = "analytics";
    static constexpr const char* EVENT_REPORTING_FILE = "appmetrica.jsonl";
    static constexpr const char* CONVERSION_EVENTS_FILE = "firebase.jsonl";
    static constexpr const char* ATTRIBUTION_FILE = "appsflyer.jsonl";

    static IEventReportingSdk& EventReporting();
    static IConversionEventSdk& ConversionEvents();
    static IAttributionSdk& Attribution();

    // Vendor SDKs (null: back to the in-memory stand-in of that kind).
    static void Install(std::unique_ptr<IEventReportingSdk> sdk);
    static void Install(std::unique_ptr<IConversionEventSdk> sdk);
    static void Install(std::unique_ptr<IAttributionSdk> sdk);

    // Installs the desktop stand-ins writing under <dataDirectory>/analytics,
    // all three stamping one new session id.
    static void Open(const std::filesystem::path& dataDirectory);
    // Makes everything written durable and goes back to in-memory stand-ins.
    static void Close();

    // The log of the stand-in of that kind, or null when a vendor SDK is installed.
    static const AnalyticsEventLog* EventReportingLog();
    static const AnalyticsEventLog* ConversionEventsLog();
    static const AnalyticsEventLog* AttributionLog();

    // A new random session id: 16 lowercase hex digits.
    static std::string NewSessionId();
};

}  // namespace engine
