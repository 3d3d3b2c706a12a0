/*
 * Checks how a device language name is derived, in three layers: one locale text to a name, a list
 * of candidates to the first known name, and the process environment to the final answer. Both
 * lower layers are plain functions of their input, while the last test replaces the environment
 * variables for each case.
 */
#include "engine/platform/DeviceLanguage.h"

#include <gtest/gtest.h>

#include "engine/platform/Device.h"
#include "tests/engine/platform/PlatformTestSupport.h"

namespace engine {
namespace {

TEST(DeviceLanguage, NamesTheLanguageOfALocaleText) {
    struct Case {
        const char* locale;
        const char* name;  // empty: not a known language
    };
    // A two-letter code in either case counts when the text ends there or goes on with a
    // separator, as in "de_AT@euro". "eng" and "en1" are rejected because a third letter or a
    // digit follows the code.
    for (Case c : {Case{"ru_RU.UTF-8", "Russian"},
                   Case{"ru-RU", "Russian"},
                   Case{"ru", "Russian"},
                   Case{"en", "English"},
                   Case{"en_GB", "English"},
                   Case{"DE", "German"},
                   Case{"de_AT@euro", "German"},
                   Case{"pt_BR.utf8", "Portuguese"},
                   Case{"zh-Hant-TW", "Chinese"},
                   Case{"nb_NO", "Norwegian"},
                   Case{"uk_UA", "Ukrainian"},
                   Case{"C", ""},
                   Case{"C.UTF-8", ""},
                   Case{"POSIX", ""},
                   Case{"", ""},
                   Case{"xx_YY", ""},
                   Case{"e", ""},
                   Case{"eng", ""},
                   Case{"en1", ""},
                   Case{"_RU", ""}}) {
        // Turns the empty name of a case into nullopt, as the function reports an unknown language
        // by having no value, not by an empty string.
        std::optional<std::string> expected = *c.name ? std::optional<std::string>(c.name) : std::nullopt;
        EXPECT_EQ(LanguageNameFromLocale(c.locale), expected) << "locale \"" << c.locale << "\"";
    }
}

TEST(DeviceLanguage, TheFirstKnownCandidateWinsAndNoneKnownIsEnglish) {
    struct Case {
        std::vector<std::string> locales;
        const char* name;
    };
    // Unknown entries are passed over: "C" and "xx" give nothing, so "fr_FR.UTF-8" decides. A list
    // with no known entry, or no entry at all, ends in English.
    for (const Case& c : {Case{{"ru_RU", "de_DE"}, "Russian"}, Case{{"C", "xx", "fr_FR.UTF-8"}, "French"},
                          Case{{"C", "POSIX"}, "English"}, Case{{}, "English"}}) {
        EXPECT_EQ(LanguageFromLocales(c.locales), c.name) << ::testing::PrintToString(c.locales);
    }
}

TEST(DeviceLanguage, FollowsTheSystemListThenTheFirstSetLocaleVariable) {
    using testing::ScopedEnvironment;
    struct Case {
        std::optional<std::string> lang, lcAll, lcMessages;
        const char* name;
    };
    // On Linux the system's own list is read from LANG and LANGUAGE; LC_ALL and LC_MESSAGES are the fallback.
    for (const Case& c : {Case{"ru_RU.UTF-8", std::nullopt, std::nullopt, "Russian"},
                          Case{std::nullopt, std::nullopt, "de_DE.UTF-8", "German"},
                          Case{std::nullopt, "es_ES.UTF-8", "de_DE", "Spanish"},
                          Case{"", "", "it_IT", "Italian"},  // empty counts as unset
                          Case{"C", std::nullopt, std::nullopt, "English"},
                          Case{"C", "xx_XX", "fr_FR", "English"},  // the first set variable decides, known or not
                          Case{std::nullopt, std::nullopt, std::nullopt, "English"}}) {
        // Sets or clears all four variables in every case, so the locale of the machine running
        // the test can't leak in. With LC_ALL "es_ES.UTF-8" and LC_MESSAGES "de_DE" the answer is
        // Spanish, as LC_ALL is asked first.
        ScopedEnvironment env{
            {"LANGUAGE", std::nullopt}, {"LANG", c.lang}, {"LC_ALL", c.lcAll}, {"LC_MESSAGES", c.lcMessages}};
        EXPECT_EQ(Device::Language(), c.name) << "LANG=" << c.lang.value_or("-") << " LC_ALL=" << c.lcAll.value_or("-")
                                              << " LC_MESSAGES=" << c.lcMessages.value_or("-");
    }
}

}  // namespace
}  // namespace engine
