#pragma once
// The analytics services' account values and the connectivity probe, a
// settings asset at RESOURCE_PATH:
//   {"type": "services::analytics::AnalyticsSettings", "attributionDevKey": "...", ...}
// The service checks their form when it runs; a malformed value is reported
// by its name (never its value) and what depends on it stays off.
#include <string>

#include "core/ISettings.h"

namespace services::analytics {

class AnalyticsSettings : public core::SettingsAsset {
public:
    static constexpr const char* RESOURCE_PATH = "settings/AnalyticsSettings";

    std::string attributionDevKey;     // 22 letters and digits
    std::string attributionAppId;      // 10 decimal digits
    std::string connectivityCheckUrl;  // an http or https address that answers a plain request
};

}  // namespace services::analytics
