// The launcher's view of the game as it is linked: every library in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ExpectedServices.h"
#include "core/App.h"
#include "testing/AppHarness.h"

namespace {

// The list is checked from both sides: Missing reports what it names but the link lacks, and the
// loop finds services that a library declares and the list leaves out. The vectors compare element
// by element, so the order of the services counts too.
TEST(ExpectedServicesTest, TheLauncherExpectsExactlyTheServicesEachSubsystemCreates) {
    EXPECT_EQ(core::ServiceCatalogue::Missing(app::ExpectedServices()), std::vector<std::string>{});
    std::vector<std::string> subsystems;
    for (const auto& expectation : app::ExpectedServices()) {
        SCOPED_TRACE(expectation.subsystemName);
        subsystems.push_back(expectation.subsystemName);
        std::vector<std::string> declared;
        for (const auto& entry : core::ServiceCatalogue::For(expectation.subsystem))
            declared.push_back(entry.serviceName);
        EXPECT_EQ(declared, expectation.services);
    }
    // A subsystem added, dropped or moved in the expected list must be changed here as well.
    EXPECT_EQ(subsystems,
              (std::vector<std::string>{"core::AudioSubsystem", "core::GameSubsystem", "core::AnalyticsSubsystem",
                                        "core::NativeSubsystem", "core::UtilsSubsystem", "core::DisplaySubsystem"}));
}

// The order in which every service of the game is created, injected and run,
// as start-up reports it: subsystem by subsystem, each in its places.
TEST(ServiceOrderTest, StartUpLogsTheWholeSystemWideServiceOrder) {
    fabula_testing::AppHarness harness;
    harness.StepUntilRunning();
    // Each matching line is kept, so an order logged twice fails just as a wrong one does.
    std::vector<std::string> lines;
    for (const std::string& message : harness.Log().Messages(engine::LogLevel::Info))
        if (message.find("services in order") != std::string::npos) lines.push_back(message);
    // The 26 bindings are 6 subsystems, the 12 services named here and 8 settings records. A new
    // service changes both the number and the list.
    EXPECT_EQ(lines, std::vector<std::string>{
                         "Start-up: 26 injection bindings; services in order: services::audio::SoundService, "
                         "services::audio::MusicService, services::player::GameOptionsService, "
                         "services::player::PlayerDataService, services::analytics::AnalyticsService, "
                         "services::notifications::LocalNotificationService, "
                         "services::player::PlayerPrefsService, services::ads::AdsService, core::DelayedCallService, "
                         "core::SceneLoaderService, "
                         "ui::DialogsService, "
                         "services::localization::LocaleService"});
}

}  // namespace
