/*
 * Builds the table that ties each subsystem type to the type names of the services expected under
 * it. The template helper turns one subsystem and a pack of services into one entry, and the
 * public function collects the entries on its first call. main hands the result to RunGame, which
 * compares it with the catalogue before it makes the engine.
 */
#include "app/ExpectedServices.h"

#include <string>

#include "core/AnalyticsSubsystem.h"
#include "core/AudioSubsystem.h"
#include "core/DelayedCallService.h"
#include "core/DisplaySubsystem.h"
#include "core/GameSubsystem.h"
#include "core/NativeSubsystem.h"
#include "core/SceneLoaderService.h"
#include "core/UtilsSubsystem.h"
#include "engine/base/TypeName.h"
#include "services/ads/AdsService.h"
#include "services/analytics/AnalyticsService.h"
#include "services/audio/MusicService.h"
#include "services/audio/SoundService.h"
#include "services/localization/LocaleService.h"
#include "services/notifications/LocalNotificationService.h"
#include "services/player/GameOptionsService.h"
#include "services/player/PlayerDataService.h"
#include "services/player/PlayerPrefsService.h"
#include "ui/DialogsService.h"

namespace app {

namespace {

// The subsystem's expectation, the services named from their type information.
template <class SubsystemType, class... ServiceTypes>
core::ServiceCatalogue::Expectation Expect() {
    // The pack expands to one name per service in the order written, so the order of the template
    // arguments is the order inside the entry.
    return core::ServiceCatalogue::Expectation::Of<SubsystemType>({engine::TypeName<ServiceTypes>()...});
}

}  // namespace

const std::vector<core::ServiceCatalogue::Expectation>& ExpectedServices() {
    // Built on the first call, and once only even with several threads calling, so the returned
    // reference stays good until static objects are destroyed at exit.
    static const std::vector<core::ServiceCatalogue::Expectation> expected = {
        Expect<core::AudioSubsystem, services::audio::SoundService, services::audio::MusicService>(),
        Expect<core::GameSubsystem, services::player::GameOptionsService, services::player::PlayerDataService>(),
        Expect<core::AnalyticsSubsystem, services::analytics::AnalyticsService>(),
        Expect<core::NativeSubsystem, services::notifications::LocalNotificationService,
               services::player::PlayerPrefsService, services::ads::AdsService>(),
        Expect<core::UtilsSubsystem, core::DelayedCallService>(),
        Expect<core::DisplaySubsystem, core::SceneLoaderService, ui::DialogsService,
               services::localization::LocaleService>(),
    };
    return expected;
}

}  // namespace app
