#pragma once
// The main menu over the frozen first pose of the level the player goes on
// with: play, the level list and the settings.
#include "engine/scene/Ref.h"
#include "ui/BaseViewController.h"

namespace engine::ui {
class Button;
}

namespace screens {

class GameMainMenuDialog : public ui::BaseViewController {
public:
    // Set by the template.
    engine::Ref<engine::ui::Button> buttonPlay;
    engine::Ref<engine::ui::Button> buttonLevels;
    engine::Ref<engine::ui::Button> buttonSettings;

    void OnButtonPlayClicked();
    void OnButtonLevelsClicked();
    void OnButtonSettingsClicked();

protected:
    void SetButtonListeners() override;
};

}  // namespace screens
