#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/Ref.h"
#include "services/localization/LocaleData.h"
#include "services/localization/LocaleTable.h"
#include "utils/Pair.h"

namespace engine::ui {
class Text;
}

namespace services::localization {

// A registered text field and the function that gives its text; the field
// reads null once its object is destroyed.
using LocalizedField = utils::Pair<engine::Ref<engine::ui::Text>, std::function<std::string()>>;

// The current language and its texts by id.
class ILocaleService {
public:
    virtual ~ILocaleService() = default;

    virtual const std::vector<LanguageEntry>& AvailableLanguages() const = 0;
    virtual void SetAvailableLanguages(std::vector<LanguageEntry> languages) = 0;
    virtual const std::string& CurrentLanguage() const = 0;
    virtual void SetCurrentLanguage(std::string language) = 0;
    virtual std::vector<LocalizedField>& LocalizedFieldAction() = 0;
    virtual void SetLocalizedFieldAction(std::vector<LocalizedField> fields) = 0;
    // Registers the field (re-applied after every language change) and sets its text now.
    virtual void AddLocalizedFieldAction(engine::ui::Text* textField, std::function<std::string()> func) = 0;
    // The text of the id, or the empty text (a copy: the table may change later).
    virtual std::string GetString(std::string_view localeId) const = 0;
    // GetString split at every `delimiter`, empty pieces kept.
    virtual std::vector<std::string> GetStringArray(std::string_view localeId, char delimiter) const = 0;
    // Stores and switches to the language and loads its table; `callback` (may
    // be empty) runs once the texts are in place.
    virtual void SetLanguage(const std::string& lang, std::function<void()> callback = {}) = 0;
    virtual void SetLocale(LocaleData localeData) = 0;
    virtual void SetString(std::string localeId, std::string value) = 0;
};

}  // namespace services::localization
