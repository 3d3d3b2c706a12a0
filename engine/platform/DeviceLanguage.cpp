/*
 * Turns the system's locale settings into one English language name. PreferredLocales gathers the
 * candidates, LanguageFromLocales walks them in order, and LanguageNameFromLocale looks each one
 * up in a fixed table until one has a name. Nothing is cached, so each call of DeviceLanguageName
 * asks the system again.
 */
#include "engine/platform/DeviceLanguage.h"

#include <SDL.h>

#include <cctype>
#include <cstdlib>

namespace engine {

namespace {

struct Known {
    std::string_view code;
    std::string_view name;
};

// ISO 639-1 codes, with the older codes some systems still report ("iw", "in", "no").
constexpr Known LANGUAGES[] = {
    {"en", "English"},    {"ru", "Russian"},    {"de", "German"},    {"fr", "French"},     {"es", "Spanish"},
    {"it", "Italian"},    {"pt", "Portuguese"}, {"uk", "Ukrainian"}, {"pl", "Polish"},     {"tr", "Turkish"},
    {"zh", "Chinese"},    {"ja", "Japanese"},   {"ko", "Korean"},    {"nl", "Dutch"},      {"be", "Belarusian"},
    {"cs", "Czech"},      {"sk", "Slovak"},     {"sv", "Swedish"},   {"da", "Danish"},     {"fi", "Finnish"},
    {"nb", "Norwegian"},  {"nn", "Norwegian"},  {"no", "Norwegian"}, {"el", "Greek"},      {"hu", "Hungarian"},
    {"ro", "Romanian"},   {"bg", "Bulgarian"},  {"sr", "Serbian"},   {"hr", "Croatian"},   {"sl", "Slovenian"},
    {"lt", "Lithuanian"}, {"lv", "Latvian"},    {"et", "Estonian"},  {"ar", "Arabic"},     {"he", "Hebrew"},
    {"iw", "Hebrew"},     {"hi", "Hindi"},      {"th", "Thai"},      {"vi", "Vietnamese"}, {"id", "Indonesian"},
    {"in", "Indonesian"}, {"ms", "Malay"},      {"kk", "Kazakh"},    {"ca", "Catalan"},    {"eu", "Basque"},
    {"af", "Afrikaans"},  {"is", "Icelandic"},  {"fa", "Persian"},
};

}  // namespace

std::optional<std::string> LanguageNameFromLocale(std::string_view locale) {
    // For "ru_RU.UTF-8" the scan stops at 2, on the '_', and the code is "ru".
    size_t end = 0;
    while (end < locale.size() && std::isalpha(static_cast<unsigned char>(locale[end]))) ++end;
    // The language code is the leading letters, ended by a region, encoding or modifier mark.
    if (end < locale.size() && locale[end] != '_' && locale[end] != '-' && locale[end] != '.' && locale[end] != '@') {
        // Letters followed by anything else, such as the digit in "en1", do not count as a
        // language code.
        return std::nullopt;
    }
    std::string code(locale.substr(0, end));
    for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The whole code must match: "POSIX" becomes "posix" and finds nothing, and an empty text
    // gives an empty code that no entry has.
    for (const Known& known : LANGUAGES) {
        if (known.code == code) return std::string(known.name);
    }
    return std::nullopt;
}

std::string LanguageFromLocales(const std::vector<std::string>& locales) {
    for (const std::string& locale : locales) {
        if (auto name = LanguageNameFromLocale(locale)) return *name;
    }
    return FALLBACK_LANGUAGE;
}

std::vector<std::string> PreferredLocales() {
    std::vector<std::string> locales;
    if (SDL_Locale* preferred = SDL_GetPreferredLocales()) {
        // SDL ends the list with an entry whose language is null; the country may be null in any
        // entry.
        for (const SDL_Locale* entry = preferred; entry->language; ++entry) {
            std::string locale = entry->language;
            if (entry->country) locale += std::string("_") + entry->country;
            locales.push_back(std::move(locale));
        }
        // The list is a single SDL allocation owned by the caller, and its strings have been
        // copied by now.
        SDL_free(preferred);
    }
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            locales.emplace_back(value);
            // The first variable that is set and not empty ends the search even if it names no
            // known language: with LC_ALL=C, LANG is not looked at.
            break;
        }
    }
    return locales;
}

std::string DeviceLanguageName() {
    return LanguageFromLocales(PreferredLocales());
}

}  // namespace engine
