#pragma once
// Holds the candidate settings assets (set in the first scene on the object
// named "Settings") and, at start-up, picks one record of each class, making
// a default one where none is listed.
#include <memory>
#include <vector>

#include "core/ApplicationSettings.h"
#include "core/GameAudioSettings.h"
#include "core/ISettings.h"
#include "core/LocalNotificationSettings.h"
#include "core/RandomNamesSettings.h"
#include "core/TipsSettings.h"
#include "core/TutorialSettings.h"
#include "core/UiSystemSettings.h"
#include "engine/scene/Component.h"
#include "game/GameSettings.h"

namespace core {

class SettingsContainer : public engine::Component {
public:
    // For each class, the first asset of exactly that class; a default record where there is none.
    void FinalizeSettings();
    // Every record a default one.
    void CreateDefault();

    // Candidate assets by resource path; absent (nullopt) when the scene sets none.
    std::optional<std::vector<std::shared_ptr<SettingsAsset>>> allSettings;

    // The chosen records, in the order of the fields below.
    std::vector<std::shared_ptr<ISettings>> ActiveSettings;
    std::shared_ptr<ApplicationSettings> AppSettings;
    std::shared_ptr<game::GameSettings> GameSettings;
    std::shared_ptr<core::UiSystemSettings> UiSystemSettings;
    std::shared_ptr<core::TipsSettings> TipsSettings;
    std::shared_ptr<core::RandomNamesSettings> RandomNamesSettings;
    std::shared_ptr<core::TutorialSettings> TutorialSettings;
    std::shared_ptr<core::GameAudioSettings> GameAudioSettings;
    std::shared_ptr<core::LocalNotificationSettings> LocalNotificationSettings;

protected:
    void Awake() override;
    bool WantsFrameUpdates() const override { return false; }

private:
    void PublishActive();
};

}  // namespace core
