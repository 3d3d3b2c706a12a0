#pragma once
// The device's language by its English name ("English", "Russian", ...), the
// names the game's language table uses. On the desktop it comes from the
// locale variables LC_ALL, LC_MESSAGES and LANG, first set one wins
// ("ru_RU.UTF-8" -> "Russian"); "Unknown" when none names a known language.
#include <string>
#include <string_view>

namespace engine {

std::string DeviceLanguageName();
// The English name of an ISO 639-1 locale text such as "de_DE.UTF-8"; "Unknown" when not known.
std::string LanguageNameFromLocale(std::string_view locale);

}  // namespace engine
