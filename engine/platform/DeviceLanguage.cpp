#include "engine/platform/DeviceLanguage.h"

#include <cctype>
#include <cstdlib>

namespace engine {

namespace {

struct Known {
    std::string_view code;
    std::string_view name;
};

constexpr Known LANGUAGES[] = {
    {"en", "English"}, {"ru", "Russian"},    {"de", "German"},    {"fr", "French"}, {"es", "Spanish"},
    {"it", "Italian"}, {"pt", "Portuguese"}, {"uk", "Ukrainian"}, {"pl", "Polish"}, {"tr", "Turkish"},
    {"zh", "Chinese"}, {"ja", "Japanese"},   {"ko", "Korean"},    {"nl", "Dutch"},  {"be", "Belarusian"},
};

}  // namespace

std::string LanguageNameFromLocale(std::string_view locale) {
    size_t end = 0;
    while (end < locale.size() && std::isalpha(static_cast<unsigned char>(locale[end]))) ++end;
    std::string code(locale.substr(0, end));
    for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const Known& known : LANGUAGES) {
        if (known.code == code) return std::string(known.name);
    }
    return "Unknown";
}

std::string DeviceLanguageName() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return LanguageNameFromLocale(value);
    }
    return "Unknown";
}

}  // namespace engine
