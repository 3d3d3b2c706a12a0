#pragma once
// The ad-mediation account's values, a settings asset at RESOURCE_PATH:
//   {"type": "services::ads::AdsSettings", "sdkKey": "...", "interstitialAdUnitId": "...", ...}
// The ads service reads them with LoadChecked when it runs and stays off
// when any is missing or malformed; what is wrong is told by the setting's
// name, never by its value.
#include <memory>
#include <string>
#include <vector>

#include "core/ISettings.h"

namespace services::ads {

class AdsSettings : public core::SettingsAsset {
public:
    static constexpr const char* RESOURCE_PATH = "settings/AdsSettings";

    std::string sdkKey;                // 86 URL-safe base64 characters, passed to the SDK before it starts
    std::string interstitialAdUnitId;  // 16 lowercase hexadecimal digits each
    std::string rewardedAdUnitId;
    std::string bannerAdUnitId;

    // One line per malformed value ("rewardedAdUnitId is not 16 lowercase hexadecimal digits").
    std::vector<std::string> Problems() const;
    // The asset when it exists and every value has its form; otherwise null,
    // with `errors` saying why, each line naming the asset's file: that it is
    // missing, what the loader found wrong with it (with line and column), or
    // which value is malformed.
    static std::shared_ptr<const AdsSettings> LoadChecked(std::vector<std::string>& errors);
};

}  // namespace services::ads
