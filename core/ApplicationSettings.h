#pragma once
// Build and store information entered by the authors; nothing in the game reads it.
// The application's version is not here: it has one home, engine::Application::Version()
// (the content's Settings/ApplicationInfo "version", else the version the build was made with).
#include <string>

#include "core/ISettings.h"

namespace core {

class ApplicationSettings : public SettingsAsset, public ISettings {
public:
    std::string androidBundle;
    std::string androidLeaderBoardRatingName;
    std::string appLink;
    std::string appMetricApiKey;
    std::string appVersionCode;
    std::string appVersionPun;
    std::string deployHash;
    std::string deployHashPrefix;
    std::string deployVersion;
    std::string iosAppleId;
    std::string supportEmail;
    bool production = false;
};

}  // namespace core
