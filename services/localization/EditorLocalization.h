#pragma once
// Text lookup for tools that run without the game: the same tables as the
// locale service, its own copy of them, no notifications. The table of the
// current language is loaded on the first lookup.
#include <string>
#include <string_view>

namespace services::localization {

class EditorLocalization {
public:
    static const std::string& CurrentLanguage();
    // Takes effect at the next lookup into an empty table; Reset empties it.
    static void SetCurrentLanguage(std::string language);
    // The text of the id in the current language, or the empty text.
    static std::string GetString(std::string_view localeId);
    // Back to "English" and an empty table.
    static void Reset();
};

}  // namespace services::localization
