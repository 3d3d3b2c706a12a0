#include "engine/platform/DeviceLanguage.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(DeviceLanguage, NamesTheLanguageOfALocaleText) {
    struct Case {
        const char* locale;
        const char* name;
    };
    for (Case c : {Case{"ru_RU.UTF-8", "Russian"}, Case{"en_GB", "English"}, Case{"DE", "German"}, Case{"C", "Unknown"},
                   Case{"POSIX", "Unknown"}, Case{"", "Unknown"}, Case{"xx_YY", "Unknown"}}) {
        EXPECT_EQ(LanguageNameFromLocale(c.locale), c.name) << c.locale;
    }
}

}  // namespace
}  // namespace engine
