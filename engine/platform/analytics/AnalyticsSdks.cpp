#include "engine/platform/analytics/AnalyticsSdks.h"

#include <random>

#include "engine/platform/analytics/AnalyticsEventLog.h"
#include "engine/runtime/WallClock.h"

namespace engine {

namespace {

int64_t NowUnixMs() {
    return WallClock::NowUnixMs();
}

// What every stand-in shares: its log and the run's session id. Records of
// the SDK's own operations (rather than the game's events) start with "$".
class StandIn {
public:
    // Takes over the log, which must not be null: it is used without a check from here on.
    StandIn(std::unique_ptr<AnalyticsEventLog> log, std::string session)
        : _log(std::move(log)), _session(std::move(session)) {}
    const AnalyticsEventLog& Log() const { return *_log; }

protected:
    void Record(const std::string& name, AnalyticsParameters parameters = {}) {
        _log->Append({NowUnixMs(), _session, name, std::move(parameters)});
    }
    void Flush() { _log->Flush(); }

private:
    std::unique_ptr<AnalyticsEventLog> _log;
    std::string _session;
};

class EventReportingStandIn final : public IEventReportingSdk, public StandIn {
public:
    using StandIn::StandIn;
    void Activate() override {
        if (_activated) return;
        _activated = true;
        Record("$activate");
    }
    void SetUserProfileId(const std::string& id) override { Record("$user_profile", {{"id", id}}); }
    void ReportEvent(const std::string& name, const AnalyticsParameters& parameters) override {
        Record(name, parameters);
    }
    // Events otherwise wait in the log's buffer; for a log in memory this does nothing.
    void SendEventsBuffer() override { Flush(); }

private:
    bool _activated = false;
};

// Its events are few and each one matters, so each is made durable at once.
class ConversionEventsStandIn final : public IConversionEventSdk, public StandIn {
public:
    using StandIn::StandIn;
    void LogEvent(const std::string& name) override {
        Record(name);
        Flush();
    }
};

// Records its start; of the dev key and app id only whether they were given.
class AttributionStandIn final : public IAttributionSdk, public StandIn {
public:
    using StandIn::StandIn;
    void InitSdk(const std::string& devKey, const std::string& appId) override {
        // The two values are reduced to flags here, so neither reaches the log. Nothing is written
        // until StartSdk.
        _hasDevKey = !devKey.empty();
        _hasAppId = !appId.empty();
    }
    void SetMinTimeBetweenSessions(int seconds) override { _minTimeBetweenSessions = seconds; }
    void StartSdk() override {
        // Reports what was set up to now, so InitSdk and SetMinTimeBetweenSessions have to come
        // first; otherwise the record says false, false and 0.
        Record("$start", {{"dev_key_present", _hasDevKey},
                          {"app_id_present", _hasAppId},
                          {"min_time_between_sessions", int64_t{_minTimeBetweenSessions}}});
        Flush();
    }

private:
    bool _hasDevKey = false;
    bool _hasAppId = false;
    int _minTimeBetweenSessions = 0;
};

struct Installed {
    std::unique_ptr<IEventReportingSdk> eventReporting;
    std::unique_ptr<IConversionEventSdk> conversionEvents;
    std::unique_ptr<IAttributionSdk> attribution;
    std::string memorySession = AnalyticsSdks::NewSessionId();
};

Installed& Sdks() {
    // Built on first use and destroyed at normal program exit, when the destructors of the logs
    // flush and close files still open.
    static Installed installed;
    return installed;
}

std::unique_ptr<AnalyticsEventLog> MemoryLog() {
    return std::make_unique<AnalyticsEventLog>();
}

template <class Sdk>
const AnalyticsEventLog* LogOf(const std::unique_ptr<Sdk>& sdk) {
    // A cast across to a class the interface knows nothing about, resolved at run time: it gives
    // null for an implementation that is not a StandIn.
    auto* standIn = dynamic_cast<const StandIn*>(sdk.get());
    return standIn ? &standIn->Log() : nullptr;
}

}  // namespace

IEventReportingSdk& AnalyticsSdks::EventReporting() {
    auto& sdk = Sdks().eventReporting;
    if (!sdk) sdk = std::make_unique<EventReportingStandIn>(MemoryLog(), Sdks().memorySession);
    return *sdk;
}

IConversionEventSdk& AnalyticsSdks::ConversionEvents() {
    auto& sdk = Sdks().conversionEvents;
    if (!sdk) sdk = std::make_unique<ConversionEventsStandIn>(MemoryLog(), Sdks().memorySession);
    return *sdk;
}

IAttributionSdk& AnalyticsSdks::Attribution() {
    auto& sdk = Sdks().attribution;
    if (!sdk) sdk = std::make_unique<AttributionStandIn>(MemoryLog(), Sdks().memorySession);
    return *sdk;
}

void AnalyticsSdks::Install(std::unique_ptr<IEventReportingSdk> sdk) {
    Sdks().eventReporting = std::move(sdk);
}

void AnalyticsSdks::Install(std::unique_ptr<IConversionEventSdk> sdk) {
    Sdks().conversionEvents = std::move(sdk);
}

void AnalyticsSdks::Install(std::unique_ptr<IAttributionSdk> sdk) {
    Sdks().attribution = std::move(sdk);
}

void AnalyticsSdks::Open(const std::filesystem::path& dataDirectory) {
    const std::filesystem::path folder = dataDirectory / FOLDER;
    // Drawn once and passed to all three, so the events of one run can be matched across the
    // files.
    const std::string session = NewSessionId();
    auto log = [&folder](const char* file) { return std::make_unique<AnalyticsEventLog>(folder / file); };
    Install(std::make_unique<EventReportingStandIn>(log(EVENT_REPORTING_FILE), session));
    Install(std::make_unique<ConversionEventsStandIn>(log(CONVERSION_EVENTS_FILE), session));
    Install(std::make_unique<AttributionStandIn>(log(ATTRIBUTION_FILE), session));
}

void AnalyticsSdks::Close() {
    // Each stand-in's log flushes and syncs its file as it goes.
    Install(std::unique_ptr<IEventReportingSdk>());
    // The pointer type picks the overload; a bare nullptr would fit all three and not compile.
    Install(std::unique_ptr<IConversionEventSdk>());
    Install(std::unique_ptr<IAttributionSdk>());
    // Events recorded in memory after this do not share an id with those recorded before it.
    Sdks().memorySession = NewSessionId();
}

const AnalyticsEventLog* AnalyticsSdks::EventReportingLog() {
    // Called for its side effect: it fills an empty slot, so that a null result can only mean
    // another implementation is installed.
    EventReporting();
    return LogOf(Sdks().eventReporting);
}

const AnalyticsEventLog* AnalyticsSdks::ConversionEventsLog() {
    ConversionEvents();
    return LogOf(Sdks().conversionEvents);
}

const AnalyticsEventLog* AnalyticsSdks::AttributionLog() {
    Attribution();
    return LogOf(Sdks().attribution);
}

std::string AnalyticsSdks::NewSessionId() {
    static std::mt19937_64 random{std::random_device{}()};
    static constexpr char DIGITS[] = "0123456789abcdef";
    uint64_t bits = random();
    std::string id(16, '0');
    for (char& c : id) {
        // Takes four bits per digit, lowest first, so 16 digits use up the 64 bits exactly; a
        // value ending in 0x2f starts the id with "f2". Zero digits are kept, so the length is
        // fixed.
        c = DIGITS[bits & 0xf];
        bits >>= 4;
    }
    return id;
}

}  // namespace engine
