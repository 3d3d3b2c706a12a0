#pragma once
// The device's language by its English name ("English", "Russian", ...), the
// names the game's language table uses. The system's preferred locales are
// asked first (on Linux the system builds that list from LANG and LANGUAGE);
// then the locale variables LC_ALL, LC_MESSAGES and LANG, the first one set
// deciding, as the C library does. When none names a known language the
// answer is "English".
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

constexpr const char* FALLBACK_LANGUAGE = "English";

std::string DeviceLanguageName();

// The English name of the language of a locale text: "ru_RU.UTF-8", "ru-RU",
// "ru" and "RU" all name Russian. Empty for "C", "POSIX" and unknown codes.
std::optional<std::string> LanguageNameFromLocale(std::string_view locale);

// The language of the first candidate locale that names a known one, else
// "English". Candidates are in order of preference.
std::string LanguageFromLocales(const std::vector<std::string>& locales);

// The locales to try, best first: the system's preferred list, then the
// first set locale variable.
std::vector<std::string> PreferredLocales();

}  // namespace engine
