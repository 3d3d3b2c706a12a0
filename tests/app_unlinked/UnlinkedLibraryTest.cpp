// The launcher in a program that links the core but not the game's other
// libraries, as an executable would that left one out of its link.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Launcher.h"
#include "engine/base/Log.h"

namespace {

TEST(UnlinkedLibraryTest, TheLauncherRefusesToStartAndNamesTheMissingServices) {
    engine::ScopedLogCapture log;
    const char* argv[] = {"fabula", "--headless", "--frames", "1"};
    EXPECT_EQ(app::RunGame(4, argv), 1);
    EXPECT_EQ(log->Messages(engine::LogLevel::Error),
              (std::vector<std::string>{
                  "core::AudioSubsystem has none of its services (services::audio::SoundService, "
                  "services::audio::MusicService): the library that declares them is not linked into this program",
                  "core::GameSubsystem has none of its services (services::player::GameOptionsService, "
                  "services::player::PlayerDataService): the library that declares them is not linked into this "
                  "program",
                  "core::AnalyticsSubsystem has none of its services (services::analytics::AnalyticsService): the "
                  "library that declares it is not linked into this program",
                  "core::NativeSubsystem has none of its services (services::notifications::LocalNotificationService, "
                  "services::player::PlayerPrefsService, services::ads::AdsService): the library that declares them "
                  "is not linked into this program",
                  "core::DisplaySubsystem lacks ui::DialogsService, services::localization::LocaleService: the library "
                  "that declares them is not linked into this program",
                  "Fabula cannot start: services are missing from this build",
              }));
    EXPECT_FALSE(log->Contains("Fabula starting"));
}

}  // namespace
