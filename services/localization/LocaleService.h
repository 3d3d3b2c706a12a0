#pragma once
#include "core/Inject.h"
#include "core/Service.h"
#include "services/localization/ILocaleService.h"
#include "services/player/IPlayerPrefsService.h"

namespace services::localization {

// Holds the current language (stored under "Language") and the union of
// every table loaded so far: switching language overrides texts id by id
// and never clears the table, so an id the new table lacks keeps its old
// text. A language that is not offered, or whose table is missing, is still
// stored and made current, and leaves the texts untouched without a word; a
// table that cannot be parsed does the same after logging an error.
class LocaleService : public core::Service, public ILocaleService {
public:
    static constexpr const char* LANGUAGE_KEY = "Language";
    static constexpr const char* DEFAULT_LANGUAGE = "English";

    // "English", "Russian".
    static std::vector<std::string> GetLanguagesList();

    void Run() override;

    const std::vector<LanguageEntry>& AvailableLanguages() const override { return _availableLanguages; }
    void SetAvailableLanguages(std::vector<LanguageEntry> languages) override {
        _availableLanguages = std::move(languages);
    }
    const std::string& CurrentLanguage() const override { return _currentLanguage; }
    void SetCurrentLanguage(std::string language) override { _currentLanguage = std::move(language); }
    std::vector<LocalizedField>& LocalizedFieldAction() override { return _localizedFieldAction; }
    void SetLocalizedFieldAction(std::vector<LocalizedField> fields) override {
        _localizedFieldAction = std::move(fields);
    }
    void AddLocalizedFieldAction(engine::ui::Text* textField, std::function<std::string()> func) override;
    std::string GetString(std::string_view localeId) const override;
    std::vector<std::string> GetStringArray(std::string_view localeId, char delimiter) const override;
    void SetLanguage(const std::string& lang, std::function<void()> callback = {}) override;
    void SetLocale(LocaleData localeData) override { _locales.Set(std::move(localeData)); }
    void SetString(std::string localeId, std::string value) override;

    // Where the first start reads the device language; the platform's by default.
    void SetDeviceLanguageSource(std::function<std::string()> source) { _deviceLanguage = std::move(source); }

protected:
    bool WantsFrameUpdates() const override { return false; }

private:
    FABULA_INJECTABLE(services::localization::LocaleService);

    void ApplyLocalizedFields();

    core::Inject<player::IPlayerPrefsService> _playerPrefsService;
    LocaleTable _locales;
    std::vector<LanguageEntry> _availableLanguages;
    std::string _currentLanguage;
    std::vector<LocalizedField> _localizedFieldAction;
    std::function<std::string()> _deviceLanguage;
};

}  // namespace services::localization
