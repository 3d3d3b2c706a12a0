/*
 * Keeps the current language in the player prefs and its texts in a table, and pushes new texts
 * out when the language changes. Run picks the language and passes it to SetLanguage, which stores
 * it, loads its table and then refreshes those who show texts, first through the LanguageChanged
 * notification and then through the registered fields. Lookups read the same table, so both see
 * the new texts.
 */
#include "services/localization/LocaleService.h"

#include "core/DisplaySubsystem.h"
#include "core/ServiceCatalogue.h"
#include "engine/base/Log.h"
#include "engine/platform/DeviceLanguage.h"
#include "engine/ui/Text.h"

namespace services::localization {

std::vector<std::string> LocaleService::GetLanguagesList() {
    std::vector<std::string> names;
    for (const LanguageEntry& entry : LanguageTable()) names.push_back(entry.name);
    return names;
}

void LocaleService::Run() {
    core::Service::Run();
    _locales.Clear();
    _localizedFieldAction.clear();
    _availableLanguages = LanguageTable();

    // A stored name is used as it is. Only the device language is checked against the offered
    // list, so a device set to "French" starts in "English", and that choice is stored for the
    // next start.
    std::string language;
    if (_playerPrefsService->HasKey(LANGUAGE_KEY)) {
        language = _playerPrefsService->GetString(LANGUAGE_KEY, "");
    } else {
        std::string device = _deviceLanguage ? _deviceLanguage() : engine::DeviceLanguageName();
        language = LanguageCode(_availableLanguages, device) ? device : DEFAULT_LANGUAGE;
        _playerPrefsService->SetString(LANGUAGE_KEY, language);
    }
    SetLanguage(language);
}

void LocaleService::AddLocalizedFieldAction(engine::ui::Text* textField, std::function<std::string()> func) {
    if (textField && func) textField->SetText(func());
    _localizedFieldAction.emplace_back(engine::Ref<engine::ui::Text>(textField), std::move(func));
}

std::string LocaleService::GetString(std::string_view localeId) const {
    const std::string* text = _locales.Find(localeId);
    return text ? *text : std::string();
}

// Cuts pieces off the front until no delimiter is left. With ';' the text "a;;b" gives "a" (found
// at 1), then an empty piece (found at 0), then "b". An unknown id gives one empty piece, never an
// empty list.
std::vector<std::string> LocaleService::GetStringArray(std::string_view localeId, char delimiter) const {
    // The view below points into this string, so it must outlive the loop.
    const std::string whole = GetString(localeId);
    std::string_view text = whole;
    std::vector<std::string> pieces;
    while (true) {
        size_t at = text.find(delimiter);
        pieces.emplace_back(text.substr(0, at));
        if (at == std::string_view::npos) return pieces;
        text.remove_prefix(at + 1);
    }
}

void LocaleService::SetLanguage(const std::string& lang, std::function<void()> callback) {
    _playerPrefsService->SetString(LANGUAGE_KEY, lang);
    _currentLanguage = lang;
    std::optional<std::string> code = LanguageCode(_availableLanguages, lang);
    // Both early returns skip the notification, the field refresh and the callback.
    if (!code) return;
    std::optional<std::vector<LocaleData>> entries = LocaleTable::LoadResource(*code);
    if (!entries) return;
    // The table must be filled before the dispatch, because subscribers such as LocalizedItem look
    // up their text while handling it.
    _locales.Apply(std::move(*entries));
    engine::Log::Info("Language changed: " + lang);
    Dispatch(core::NotificationType::LanguageChanged);
    ApplyLocalizedFields();
    if (callback) callback();
}

void LocaleService::SetString(std::string localeId, std::string value) {
    SetLocale(LocaleData{std::move(localeId), std::move(value)});
}

void LocaleService::ApplyLocalizedFields() {
    // Drops fields whose text object is gone, so the list does not grow with dead entries.
    std::erase_if(_localizedFieldAction, [](const LocalizedField& field) { return !field.First; });
    // Text functions are outside code: one may register or drop fields, or
    // destroy a text, while we walk. So walk a copy (a field registered
    // meanwhile got its text when it was added) and look at the text only
    // after its function has run.
    const std::vector<LocalizedField> snapshot = _localizedFieldAction;
    for (const LocalizedField& field : snapshot) {
        if (!field.Second) continue;
        std::string text = field.Second();
        if (field.First) field.First->SetText(text);
    }
}

}  // namespace services::localization

FABULA_INJECTION(services::localization::LocaleService, {
    inject.Base<core::Service>();
    inject.Alias<services::localization::ILocaleService>();
    inject.Private("_playerPrefsService", &services::localization::LocaleService::_playerPrefsService);
});

// Created by its subsystem in place 3 of its services.
FABULA_SERVICE(core::DisplaySubsystem, 3, services::localization::LocaleService);
