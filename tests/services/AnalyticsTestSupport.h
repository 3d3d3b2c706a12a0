#pragma once
// A running App whose analytics service reads its own settings asset from a
// temporary content folder, with the analytics SDK stand-ins writing to a
// temporary data folder, so tests read exactly what each SDK received. The
// ads service, which activates analytics when it runs, is left out: the
// tests activate it themselves, when they need it.
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "ServicesTestSupport.h"
#include "engine/platform/Device.h"
#include "engine/platform/analytics/AnalyticsEventLog.h"
#include "engine/platform/analytics/AnalyticsSdks.h"
#include "engine/resources/Resources.h"
#include "services/analytics/AnalyticsService.h"
#include "tests/support/ScopedContentRoot.h"

namespace services::testing {

constexpr const char* DEV_KEY = "aB3dE5gH7jK9mN1pQ3sT5v";
constexpr const char* APP_ID = "1234567890";

class AnalyticsRig {
public:
    // The settings asset's JSON fields (without "type"); null: no asset at all.
    explicit AnalyticsRig(const std::optional<std::string>& settingsFields)
        : AnalyticsRig(SettingsFile{settingsFields ? R"({"type": "services::analytics::AnalyticsSettings", )" +
                                                         *settingsFields + "}"
                                                   : std::optional<std::string>()}) {}
    // The settings asset's whole text, as it is, however broken; null: no asset at all.
    struct SettingsFile {
        std::optional<std::string> text;
    };
    explicit AnalyticsRig(const SettingsFile& settings) {
        if (settings.text) {
            std::filesystem::create_directories(_content.Path() / "settings");
            std::ofstream(SettingsPath()) << *settings.text;
        }
        _root.emplace(_content.Path());
        engine::Device::SetDataDirectory(_prefs.Path());
        engine::AnalyticsSdks::Open(_prefs.Path());
        analytics::AnalyticsService::isInternet = false;
        _app.emplace(std::vector<std::shared_ptr<core::SettingsAsset>>{},
                     std::vector<std::string>{"services::ads::AdsService"});
    }
    ~AnalyticsRig() {
        _app.reset();
        engine::AnalyticsSdks::Close();
    }

    static std::string Fields(const std::string& devKey, const std::string& appId, const std::string& url) {
        return R"("attributionDevKey": ")" + devKey + R"(", "attributionAppId": ")" + appId +
               R"(", "connectivityCheckUrl": ")" + url + R"(")";
    }

    analytics::AnalyticsService& Service() {
        return dynamic_cast<analytics::AnalyticsService&>(_app->Get<analytics::IAnalyticsService>());
    }
    fabula_testing::AppHarness& Harness() { return _app->Harness(); }
    void Step(int frames = 1) { _app->Step(frames); }
    void StepSeconds(int frames, double frameSeconds) { Harness().Engine().StepFrames(frames, frameSeconds); }
    // Runs activation as the ads service would, on a routine of its own.
    void Activate() {
        Service().StartCoroutine(Service().ManualActivate());
        Step();
    }

    std::filesystem::path SettingsPath() const { return _content.Path() / "settings" / "AnalyticsSettings.json"; }
    std::filesystem::path File(const char* name) const { return _prefs.Path() / engine::AnalyticsSdks::FOLDER / name; }
    // Game events the event-reporting SDK has on disk now (its own "$" records left out).
    std::vector<engine::AnalyticsEvent> OnDisk() const {
        std::vector<engine::AnalyticsEvent> events;
        for (auto& e : engine::AnalyticsEventLog::ReadFile(File(engine::AnalyticsSdks::EVENT_REPORTING_FILE)))
            if (e.name.empty() || e.name[0] != '$') events.push_back(std::move(e));
        return events;
    }
    // Everything the event-reporting SDK received (made durable first).
    std::vector<engine::AnalyticsEvent> Reported() const {
        engine::AnalyticsSdks::EventReporting().SendEventsBuffer();
        return OnDisk();
    }
    std::vector<std::string> ConversionEvents() const {
        std::vector<std::string> names;
        for (auto& e : engine::AnalyticsEventLog::ReadFile(File(engine::AnalyticsSdks::CONVERSION_EVENTS_FILE)))
            names.push_back(e.name);
        return names;
    }
    std::vector<engine::AnalyticsEvent> AttributionRecords() const {
        return engine::AnalyticsEventLog::ReadFile(File(engine::AnalyticsSdks::ATTRIBUTION_FILE));
    }

private:
    TempDirectory _content;
    PrefsFolder _prefs;
    std::optional<testsupport::ScopedContentRoot> _root;
    std::optional<RunningApp> _app;
};

// The JSON text of an event's parameters, as the event log writes them.
inline std::string ParamsText(const engine::AnalyticsEvent& event) {
    const std::string line = engine::AnalyticsEventLog::ToLine(event);
    const size_t start = line.find(R"("params":)") + 9;
    return line.substr(start, line.size() - start - 1);  // without the line's closing brace
}

}  // namespace services::testing
