#include "services/localization/LocaleService.h"

#include "core/DisplaySubsystem.h"
#include "core/ServiceCatalogue.h"
#include "engine/base/Log.h"
#include "engine/platform/DeviceLanguage.h"
#include "engine/ui/Text.h"

namespace services::localization {

namespace {
const std::string EMPTY;
}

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

const std::string& LocaleService::GetString(std::string_view localeId) const {
    const std::string* text = _locales.Find(localeId);
    return text ? *text : EMPTY;
}

std::vector<std::string> LocaleService::GetStringArray(std::string_view localeId, char delimiter) const {
    std::string_view text = GetString(localeId);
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
    if (!code) return;
    std::optional<std::vector<LocaleData>> entries = LocaleTable::LoadResource(*code);
    if (!entries) return;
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
    std::erase_if(_localizedFieldAction, [](const LocalizedField& field) { return !field.First; });
    // Index loop: a text function may register another field while we walk.
    for (size_t i = 0; i < _localizedFieldAction.size(); ++i) {
        LocalizedField& field = _localizedFieldAction[i];
        if (field.First && field.Second) field.First->SetText(field.Second());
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
