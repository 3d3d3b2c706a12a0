/*
 * Turns the main menu's buttons into actions. SetButtonListeners ties each button the template
 * supplied to its handler and skips absent ones. Play announces StartGameFromMainMenu on the bus
 * and closes the menu, while the level list and the settings are opened through ShowView without
 * closing it.
 */
#include "screens/GameMainMenuDialog.h"

#include "core/NotificationParams.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "ui/ShownViews.h"

namespace screens {

using core::NotificationType;

void GameMainMenuDialog::SetButtonListeners() {
    if (buttonPlay) buttonPlay->onClick.AddListener([this] { OnButtonPlayClicked(); });
    if (buttonLevels) buttonLevels->onClick.AddListener([this] { OnButtonLevelsClicked(); });
    if (buttonSettings) buttonSettings->onClick.AddListener([this] { OnButtonSettingsClicked(); });
}

void GameMainMenuDialog::OnButtonPlayClicked() {
    PlayButtonSound();
    // The start goes out while the menu is still open; closing it comes last.
    Dispatch(NotificationType::StartGameFromMainMenu);
    CloseDialog(false);
}

void GameMainMenuDialog::OnButtonLevelsClicked() {
    PlayButtonSound();
    ShowView(core::ViewName::LevelsListDialog);
}

void GameMainMenuDialog::OnButtonSettingsClicked() {
    PlayButtonSound();
    ShowView(core::ViewName::SettingsDialog);
}

}  // namespace screens

// Names the views opened above with ShowView; keep both in step.
FABULA_SHOWS_VIEW(core::ViewName::LevelsListDialog, screens::GameMainMenuDialog);
FABULA_SHOWS_VIEW(core::ViewName::SettingsDialog, screens::GameMainMenuDialog);

FABULA_COMPONENT(screens::GameMainMenuDialog, {
    field.Base<ui::BaseViewController>();
    field("buttonPlay", &screens::GameMainMenuDialog::buttonPlay);
    field("buttonLevels", &screens::GameMainMenuDialog::buttonLevels);
    field("buttonSettings", &screens::GameMainMenuDialog::buttonSettings);
});
