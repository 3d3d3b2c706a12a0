// The shipped account values (ad SDK key and unit ids, attribution dev key and
// app id) and the probe address never reach the log or the analytics files,
// over a run that starts analytics and takes the built-in ad network through
// every kind of ad.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "AnalyticsTestSupport.h"
#include "engine/platform/ads/BuiltInAdNetwork.h"
#include "services/ads/AdsSettings.h"
#include "services/analytics/AnalyticsSettings.h"
#include "tests/support/BrokenAccountSettings.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TempDirectory.h"

namespace services {
namespace {

nlohmann::json ShippedSettings(const std::string& name) {
    std::ifstream in(std::filesystem::path(FABULA_SOURCE_DIR) / "content" / "settings" / (name + ".json"));
    return nlohmann::json::parse(in);
}

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SecretsInLogTest, NoAccountValueOrAddressIsEverWrittenToTheLog) {
    testsupport::LocalHttpServer probe;
    const nlohmann::json analytics = ShippedSettings("AnalyticsSettings");
    const nlohmann::json ads = ShippedSettings("AdsSettings");
    const std::vector<std::string> secrets = {
        analytics["attributionDevKey"],
        analytics["attributionAppId"],
        analytics["connectivityCheckUrl"],
        ads["sdkKey"],
        ads["interstitialAdUnitId"],
        ads["rewardedAdUnitId"],
        ads["bannerAdUnitId"],
        probe.Url(),
    };
    // The shipped values, with the probe pointed at the local server: no test goes to the internet.
    testing::AnalyticsRig rig(
        testing::AnalyticsRig::Fields(analytics["attributionDevKey"], analytics["attributionAppId"], probe.Url()));
    {
        std::ofstream(engine::Resources::Root() / "settings" / "AdsSettings.json") << ads.dump();
        engine::Resources::ClearCache();
    }
    rig.Activate();
    EXPECT_TRUE(rig.Service().AttributionConfigured());

    std::vector<std::string> errors;
    auto adsSettings = ads::AdsSettings::LoadChecked(errors);
    ASSERT_NE(adsSettings, nullptr) << ::testing::PrintToString(errors);
    auto& network = dynamic_cast<engine::BuiltInAdNetwork&>(engine::AdMediation::Current());
    network.Configure({.interstitialCloseDelay = 0, .rewardedDuration = 0.5f, .seed = 5});
    network.SetSdkKey(adsSettings->sdkKey);
    network.InitializeSdk();
    rig.Step();
    network.LoadInterstitial(adsSettings->interstitialAdUnitId);
    network.LoadRewardedAd(adsSettings->rewardedAdUnitId);
    network.CreateBanner(adsSettings->bannerAdUnitId, engine::BannerPosition::BottomCenter);
    network.ShowBanner(adsSettings->bannerAdUnitId);
    rig.Step(20);
    network.ShowInterstitial(adsSettings->interstitialAdUnitId);
    rig.Step();
    network.Close();
    network.ShowRewardedAd(adsSettings->rewardedAdUnitId);
    rig.Step(20);
    network.Close();
    network.ShowInterstitial(adsSettings->interstitialAdUnitId);  // used up: fails to display
    for (int frame = 0; frame < 300 && !rig.Service().ConnectivityChecked(); ++frame) rig.Step();
    EXPECT_TRUE(services::analytics::AnalyticsService::isInternet);
    engine::AnalyticsSdks::Close();

    const auto messages = rig.Harness().Log().Messages();
    EXPECT_GT(messages.size(), 10u);
    for (const std::string& message : messages)
        for (const std::string& secret : secrets) EXPECT_EQ(message.find(secret), std::string::npos) << message;
    for (const char* file : {engine::AnalyticsSdks::EVENT_REPORTING_FILE, engine::AnalyticsSdks::CONVERSION_EVENTS_FILE,
                             engine::AnalyticsSdks::ATTRIBUTION_FILE}) {
        const std::string text = ReadText(rig.File(file));
        EXPECT_FALSE(text.empty()) << file;
        for (const std::string& secret : secrets) EXPECT_EQ(text.find(secret), std::string::npos) << file;
    }
}

// However an account settings file is broken, its error names the file, the line and column and the field, and
// the kind of a wrong value, and no piece of a key or id reaches the log or the service's reasons.
TEST(SecretsInLogTest, ABrokenAccountSettingsFileNeverEchoesAValue) {
    for (const auto& c : testsupport::BrokenAccountSettingsFiles()) {
        testsupport::TempDirectory content;
        std::filesystem::create_directories(content.Path() / "settings");
        std::ofstream(content.Path() / "settings" / c.file) << c.text;
        testsupport::ScopedContentRoot root(content.Path());
        engine::ScopedLogCapture log;
        std::vector<std::string> reasons;
        // A wrong value leaves its field empty and the rest of the asset read; the ads service's check says so.
        if (std::string(c.file) == "AdsSettings.json")
            EXPECT_EQ(ads::AdsSettings::LoadChecked(reasons), nullptr) << c.name;
        else
            engine::Resources::Load<analytics::AnalyticsSettings>(analytics::AnalyticsSettings::RESOURCE_PATH);
        EXPECT_TRUE(log->Contains(engine::LogLevel::Error, std::string("settings/") + c.file + c.message))
            << c.name << "\n"
            << ::testing::PrintToString(log->Messages());
        for (const std::string& message : log->Messages())
            EXPECT_FALSE(testsupport::ShowsAccountValue(message)) << c.name << ": " << message;
        for (const std::string& reason : reasons)
            EXPECT_FALSE(testsupport::ShowsAccountValue(reason)) << c.name << ": " << reason;
    }
}

}  // namespace
}  // namespace services
