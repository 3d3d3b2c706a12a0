#include "app/ExpectedServices.h"

#include "core/AnalyticsSubsystem.h"
#include "core/AudioSubsystem.h"
#include "core/DisplaySubsystem.h"
#include "core/GameSubsystem.h"
#include "core/NativeSubsystem.h"
#include "core/UtilsSubsystem.h"

namespace app {

const std::vector<core::ServiceCatalogue::Expectation>& ExpectedServices() {
    using Expectation = core::ServiceCatalogue::Expectation;
    static const std::vector<Expectation> expected = {
        Expectation::Of<core::AudioSubsystem>({"services::audio::SoundService", "services::audio::MusicService"}),
        Expectation::Of<core::GameSubsystem>(
            {"services::player::GameOptionsService", "services::player::PlayerDataService"}),
        Expectation::Of<core::AnalyticsSubsystem>({"services::analytics::AnalyticsService"}),
        Expectation::Of<core::NativeSubsystem>({"services::notifications::LocalNotificationService",
                                                "services::player::PlayerPrefsService", "services::ads::AdsService"}),
        Expectation::Of<core::UtilsSubsystem>({"core::DelayedCallService"}),
        Expectation::Of<core::DisplaySubsystem>(
            {"core::SceneLoaderService", "ui::DialogsService", "services::localization::LocaleService"}),
    };
    return expected;
}

}  // namespace app
