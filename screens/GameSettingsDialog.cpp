/*
 * Connects the settings view to the option, audio, locale and ads services, and holds the game
 * paused while it is enabled. OnEnable and OnDisable form a pair: gestures, banner and pause are
 * taken in the first and given back in the second. InitWithData hooks up the three switches and
 * sets them from the saved options, and from then on each change goes through its own handler. The
 * close button, the back key and the swipe meet in OnButtonCloseClicked. The listener ids returned
 * on adding are kept as members because removal needs them.
 */
#include "screens/GameSettingsDialog.h"

#include <algorithm>
#include <cmath>

#include "core/App.h"
#include "core/GameSettings.h"
#include "engine/base/Log.h"
#include "engine/input/Gestures.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/platform/Haptics.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameController.h"
#include "services/ads/IAdsService.h"
#include "services/audio/IMusicService.h"
#include "services/audio/ISoundService.h"
#include "services/localization/ILocaleService.h"
#include "services/player/IGameOptionsService.h"
#include "ui/Switcher.h"
#include "utils/MailLink.h"

namespace screens {

namespace {
// The language the button returns to after the last one in the list. It is passed to SetLanguage
// as it stands, so it has to be a name the locale service knows.
constexpr const char* FIRST_LANGUAGE = "English";
}  // namespace

// Returns a reference, so the fallback is a static object that outlives the call. Callers can read
// settings without testing the injected pointer.
const core::GameSettings& GameSettingsDialog::Settings() const {
    static const core::GameSettings defaults;
    return _gameSettings ? *_gameSettings : defaults;
}

void GameSettingsDialog::SetButtonListeners() {
    // buttonBack and buttonSwitchLanguage refer to whole objects, so their Button component is
    // looked up first; the other buttons are referenced directly.
    if (buttonBack)
        if (auto* button = buttonBack->GetComponent<engine::ui::Button>())
            button->onClick.AddListener([this] { OnButtonCloseClicked(); });
    if (buttonSwitchLanguage)
        if (auto* button = buttonSwitchLanguage->GetComponent<engine::ui::Button>())
            button->onClick.AddListener([this] { OnButtonSwitchLanguageClicked(); });
    if (buttonContact) buttonContact->onClick.AddListener([this] { OnButtonContactClicked(); });
    if (buttonPrivacy) buttonPrivacy->onClick.AddListener([this] { OnButtonPrivacyClicked(); });
    if (buttonAgreement) buttonAgreement->onClick.AddListener([this] { OnButtonAgreementClicked(); });
}

void GameSettingsDialog::OnEnable() {
    BaseViewController::OnEnable();
    // A swipe counts only after a finger goes down while the dialog is open. A finger already
    // moving when it opens therefore cannot close it at once.
    _canSwipe = false;
    engine::input::Gestures& gestures = engine::input::Gestures::Current();
    _fingerDownListener =
        gestures.onFingerDown.AddListener([this](const engine::input::Finger& finger) { OnFingerDown(finger); });
    _gestureListener = gestures.onGesture.AddListener(
        [this](const std::vector<engine::input::Finger>& fingers) { OnGesture(fingers); });
    if (buttonSwitchLanguage) buttonSwitchLanguage->SetActive(true);
    if (_adsService) _adsService->HideBanner();
    if (game::GameController* controller = game::GameController::instance)
        controller->PauseGame(core::PauseOwner::SettingsDialog);
}

void GameSettingsDialog::OnDisable() {
    BaseViewController::OnDisable();
    _canSwipe = false;
    // Torn down with the whole application: the services and the gestures are gone already.
    if (!core::App::Instance()) return;
    // Both gesture listeners capture this dialog, so they must not stay registered once it is
    // disabled.
    engine::input::Gestures& gestures = engine::input::Gestures::Current();
    gestures.onFingerDown.RemoveListener(_fingerDownListener);
    gestures.onGesture.RemoveListener(_gestureListener);
    if (soundSwitcher) soundSwitcher->onChangeState.RemoveListener(_soundListener);
    if (vibrationSwitcher) vibrationSwitcher->onChangeState.RemoveListener(_vibrationListener);
    if (musicSwitcher) musicSwitcher->onChangeState.RemoveListener(_musicListener);
    if (_adsService) _adsService->ShowBanner();
    // The dialog's own pause only: an interstitial of its close keeps the game paused until it closes.
    if (game::GameController* controller = game::GameController::instance)
        controller->ResumeGame(core::PauseOwner::SettingsDialog);
}

// Attaches a listener to each switch and then shows the saved options. The ids are kept for
// OnDisable.
void GameSettingsDialog::InitWithData(const std::any& data) {
    BaseViewController::InitWithData(data);
    if (langText && _localeService) langText->SetText(_localeService->GetString(LANGUAGE_TEXT_ID));
    if (buttonBack) buttonBack->SetActive(true);
    if (musicSwitcher)
        _musicListener = musicSwitcher->onChangeState.AddListener([this](bool on) { OnChangeMusicSwitcherState(on); });
    if (soundSwitcher)
        _soundListener = soundSwitcher->onChangeState.AddListener([this](bool on) { OnChangeSoundSwitcherState(on); });
    if (vibrationSwitcher)
        _vibrationListener =
            vibrationSwitcher->onChangeState.AddListener([this](bool on) { OnChangeVibrationSwitcherState(on); });
    // Without the options service the switches keep the state they have, but their listeners are
    // already attached and still respond.
    if (!_gameOptionsService) return;
    if (musicSwitcher) musicSwitcher->SetState(_gameOptionsService->MusicOn());
    if (soundSwitcher) soundSwitcher->SetState(_gameOptionsService->SoundOn());
    if (vibrationSwitcher) vibrationSwitcher->SetState(_gameOptionsService->VibrationOn());
}

// Sets both the player's option and the music service, so the change is heard at once and the
// option agrees with it. Either service may be absent without stopping the other.
void GameSettingsDialog::OnChangeMusicSwitcherState(bool state) {
    if (_gameOptionsService) _gameOptionsService->SetMusicOn(state);
    if (_musicService) _musicService->SetIsEnabled(state);
}

void GameSettingsDialog::OnChangeSoundSwitcherState(bool state) {
    if (_gameOptionsService) _gameOptionsService->SetSoundOn(state);
    if (_soundService) _soundService->SetIsEnabled(state);
}

// One vibration whatever the new state, so the player feels what the switch is about.
void GameSettingsDialog::OnChangeVibrationSwitcherState(bool state) {
    if (_gameOptionsService) _gameOptionsService->SetVibrationOn(state);
#if defined(__APPLE__)
    // Apple platforms get a fixed light impact; the duration and amplitude from the settings apply
    // only in the other branch.
    engine::Haptics::LightImpact();
#else
    engine::Haptics::Vibrate(Settings().vibrationDuration, Settings().vibrationAmplitude);
#endif
}

// Common end of the button, the back key and the swipe. The closing test matters most for the
// swipe: a finger that keeps moving can report several gestures past the threshold, and without
// the test each would ask for another video and close again.
void GameSettingsDialog::OnButtonCloseClicked() {
    if (IsClosing()) return;
    PlayButtonSound();
    if (_adsService) _adsService->ShowVideo(false, "hide_setting_window", {}, false);
    CloseDialog(false);
}

void GameSettingsDialog::OnBackPressed() {
    OnButtonCloseClicked();
}

// Which finger it is does not matter. The flag stays set until the dialog is next enabled or
// disabled.
void GameSettingsDialog::OnFingerDown(const engine::input::Finger&) {
    _canSwipe = true;
}

void GameSettingsDialog::OnGesture(const std::vector<engine::input::Finger>& fingers) {
    if (!_canSwipe || fingers.empty()) return;
    const engine::Vector2 delta = engine::input::Gestures::ScreenDelta(fingers);
    // The movement must exceed the threshold to the right and be more horizontal than vertical.
    // With a threshold of 100, a delta of (150, 40) closes the dialog, while (150, -200), (-150,
    // 0) and exactly (100, 0) do not.
    if (delta.x > static_cast<float>(Settings().deltaSwipeForWindows) && std::abs(delta.x) > std::abs(delta.y))
        OnButtonCloseClicked();
}

// Steps through the available languages in list order. With English, German and French, German
// leads to French, and French leads back to English.
void GameSettingsDialog::OnButtonSwitchLanguageClicked() {
    if (!_localeService) return;
    PlayButtonSound();
    const auto& languages = _localeService->AvailableLanguages();
    auto current = std::find_if(languages.begin(), languages.end(),
                                [this](const auto& entry) { return entry.name == _localeService->CurrentLanguage(); });
    // An empty list or a current language missing from it leaves the language unchanged; this also
    // keeps the step to the next entry within the list.
    if (current == languages.end()) return;
    const auto next = current + 1;
    // The end is tested before next is read, since the last language has no entry after it. The
    // name is copied into a string of its own, so it does not depend on the list while the
    // language changes.
    const std::string language = next == languages.end() ? FIRST_LANGUAGE : next->name;
    _localeService->SetLanguage(language);
    // Read after SetLanguage, so that the label comes out in the new language.
    if (langText) langText->SetText(_localeService->GetString(LANGUAGE_TEXT_ID));
}

// Puts the app version and the device identifier into the subject. With a subject setting of
// "Help" and version 1.2 it begins "Help [v.1.2] device " and ends with the identifier. MailLink
// turns the address, subject and body into the link.
std::string GameSettingsDialog::ContactLink() const {
    const core::GameSettings& settings = Settings();
    const std::string subject = settings.emailSubject + " [v." + engine::Application::Version() + "] device " +
                                engine::Device::UniqueIdentifier();
    return utils::MailLink::Build(settings.emailAddress, subject, settings.emailBody);
}

void GameSettingsDialog::OnButtonContactClicked() {
    PlayButtonSound();
    const std::string link = ContactLink();
    engine::Log::Info("ContactUs {0}", link);
    engine::Application::OpenURL(link);
}

// Shared by the privacy and agreement buttons, which differ only in the address they take from the
// settings. The dialog stays open behind the page.
void GameSettingsDialog::OpenPage(const std::string& url) {
    PlayButtonSound();
    engine::Application::OpenURL(url);
}

void GameSettingsDialog::OnButtonPrivacyClicked() {
    OpenPage(Settings().privacyUrl);
}

void GameSettingsDialog::OnButtonAgreementClicked() {
    OpenPage(Settings().agreementUrl);
}

}  // namespace screens

// The type of each member decides what the template must supply: buttonBack and
// buttonSwitchLanguage take objects, the other buttons take Button components.
FABULA_COMPONENT(screens::GameSettingsDialog, {
    field.Base<ui::BaseViewController>();
    field("musicSwitcher", &screens::GameSettingsDialog::musicSwitcher);
    field("soundSwitcher", &screens::GameSettingsDialog::soundSwitcher);
    field("vibrationSwitcher", &screens::GameSettingsDialog::vibrationSwitcher);
    field("buttonBack", &screens::GameSettingsDialog::buttonBack);
    field("buttonSwitchLanguage", &screens::GameSettingsDialog::buttonSwitchLanguage);
    field("langText", &screens::GameSettingsDialog::langText);
    field("buttonContact", &screens::GameSettingsDialog::buttonContact);
    field("buttonPrivacy", &screens::GameSettingsDialog::buttonPrivacy);
    field("buttonAgreement", &screens::GameSettingsDialog::buttonAgreement);
});
// Settings() covers an absent _gameSettings with defaults; the other services here are tested
// where they are used.
FABULA_INJECTION(screens::GameSettingsDialog, {
    inject.Base<ui::BaseViewController>();
    inject.Private("_gameSettings", &screens::GameSettingsDialog::_gameSettings);
    inject.Private("_localeService", &screens::GameSettingsDialog::_localeService);
    inject.Private("_gameOptionsService", &screens::GameSettingsDialog::_gameOptionsService);
    inject.Private("_adsService", &screens::GameSettingsDialog::_adsService);
    inject.Private("_musicService", &screens::GameSettingsDialog::_musicService);
});
