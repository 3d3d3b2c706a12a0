// The launcher in a program that links the core but not the game's other
// libraries, as an executable would that left one out of its link.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Launcher.h"
#include "core/AudioSubsystem.h"
#include "core/DisplaySubsystem.h"
#include "core/UtilsSubsystem.h"
#include "engine/base/Log.h"

namespace {

// (The game's own list names its services by type, so the game cannot even be linked so.)
TEST(UnlinkedLibraryTest, TheLauncherRefusesToStartAndNamesTheMissingServices) {
    using Expectation = core::ServiceCatalogue::Expectation;
    const std::vector<Expectation> expected = {
        Expectation::Of<core::AudioSubsystem>({"services::audio::SoundService", "services::audio::MusicService"}),
        Expectation::Of<core::UtilsSubsystem>({"core::DelayedCallService"}),
        Expectation::Of<core::DisplaySubsystem>(
            {"core::SceneLoaderService", "ui::DialogsService", "services::localization::LocaleService"}),
    };
    engine::ScopedLogCapture log;
    const char* argv[] = {"fabula", "--headless", "--frames", "1"};
    EXPECT_EQ(app::RunGame(4, argv, expected), 1);
    // The core's own services are there; those of the libraries left out are named.
    EXPECT_EQ(log->Messages(engine::LogLevel::Error),
              (std::vector<std::string>{
                  "core::AudioSubsystem has none of its services (services::audio::SoundService, "
                  "services::audio::MusicService): the library that declares them is not linked into this program",
                  "core::DisplaySubsystem lacks ui::DialogsService, services::localization::LocaleService: the library "
                  "that declares them is not linked into this program",
                  "Fabula cannot start: services are missing from this build",
              }));
    EXPECT_FALSE(log->Contains("Fabula starting"));
}

}  // namespace
