#pragma once
// The settings: switches for music, sound and vibration, the language button
// that steps to the next language (every open view takes the new texts at
// once), a contact button that opens a pre-filled mail, the privacy policy
// and the user agreement, and the close button; a rightward swipe closes it
// too. While it is open the game is paused and the banner is hidden.
#include <vector>

#include "core/Inject.h"
#include "engine/scene/Ref.h"
#include "ui/BaseViewController.h"

namespace core {
class GameSettings;
}
namespace engine::input {
struct Finger;
}
namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui
namespace services::ads {
class IAdsService;
}
namespace services::audio {
class IMusicService;
}
namespace services::localization {
class ILocaleService;
}
namespace services::player {
class IGameOptionsService;
}
namespace ui {
class Switcher;
}

namespace screens {

class GameSettingsDialog : public ui::BaseViewController {
public:
    // Set by the template.
    engine::Ref<ui::Switcher> musicSwitcher;
    engine::Ref<ui::Switcher> soundSwitcher;
    engine::Ref<ui::Switcher> vibrationSwitcher;
    engine::Ref<engine::GameObject> buttonBack;            // the close button's object
    engine::Ref<engine::GameObject> buttonSwitchLanguage;  // the language button's object
    engine::Ref<engine::ui::Text> langText;
    engine::Ref<engine::ui::Button> buttonContact;
    engine::Ref<engine::ui::Button> buttonPrivacy;
    engine::Ref<engine::ui::Button> buttonAgreement;

    void InitWithData(const std::any& data) override;
    void OnButtonCloseClicked();
    void OnButtonContactClicked();
    void OnButtonPrivacyClicked();
    void OnButtonAgreementClicked();
    void OnButtonSwitchLanguageClicked();
    void OnChangeMusicSwitcherState(bool state);
    void OnChangeSoundSwitcherState(bool state);
    void OnChangeVibrationSwitcherState(bool state);
    void OnFingerDown(const engine::input::Finger& finger);
    void OnGesture(const std::vector<engine::input::Finger>& fingers);
    // The back key closes the settings as the close button does.
    void OnBackPressed() override;

    // The contact link: the mail address part and the query with subject and body.
    std::string ContactLink() const;
    bool CanSwipe() const { return _canSwipe; }

protected:
    void SetButtonListeners() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    FABULA_INJECTABLE(screens::GameSettingsDialog);

    void OpenPage(const std::string& url);
    const core::GameSettings& Settings() const;

    core::Inject<core::GameSettings> _gameSettings;
    core::Inject<services::localization::ILocaleService> _localeService;
    core::Inject<services::player::IGameOptionsService> _gameOptionsService;
    core::Inject<services::ads::IAdsService> _adsService;
    core::Inject<services::audio::IMusicService> _musicService;
    bool _canSwipe = false;
    int _fingerDownListener = -1;
    int _gestureListener = -1;
    int _musicListener = -1;
    int _soundListener = -1;
    int _vibrationListener = -1;
};

}  // namespace screens
