/*
 * Checks the ad account settings at two levels: the rules for single values, and the loading of
 * the asset from a content folder. Problems() is run on objects built in memory, each with one
 * value spoiled, and has to name the field without quoting its value. LoadChecked is run on files
 * written to a temporary folder and has to give the settings or, for anything wrong, null with the
 * reason in the errors list. Results are cached between loads, so a test that writes a new file
 * clears the cache before it loads again.
 */
#include "services/ads/AdsSettings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/resources/Resources.h"
#include "tests/support/ScopedContentRoot.h"
#include "tests/support/TempDirectory.h"

namespace services::ads {
namespace {

// 40 + 40 + 6 = 86 characters, with lower case, capitals, digits and both special signs, so that
// each allowed kind is accepted at least once.
const std::string SDK_KEY = std::string(40, 'a') + std::string(40, 'Z') + "09-_xy";
const std::string UNIT = "0123456789abcdef";

// The starting point of the cases below, which has to be free of problems itself. The three unit
// ids differ, so a quoted value could be told from the others.
AdsSettings WellFormed() {
    AdsSettings settings;
    settings.sdkKey = SDK_KEY;
    settings.interstitialAdUnitId = UNIT;
    settings.rewardedAdUnitId = "fedcba9876543210";
    settings.bannerAdUnitId = "00000000ffffffff";
    return settings;
}

TEST(AdsSettingsTest, EachMalformedValueIsNamedAndNeverQuoted) {
    struct Case {
        std::function<void(AdsSettings&)> spoil;
        const char* problem;
    };
    const Case cases[] = {
        {[](AdsSettings& s) { s.sdkKey.pop_back(); },
         "sdkKey is not 86 URL-safe base64 characters (letters, digits, - and _)"},
        {[](AdsSettings& s) { s.sdkKey[3] = '+'; }, "sdkKey is not 86 URL-safe"},
        {[](AdsSettings& s) { s.sdkKey.clear(); }, "sdkKey is empty; it must be 86 URL-safe"},
        {[](AdsSettings& s) { s.interstitialAdUnitId = "0123456789ABCDEF"; },
         "interstitialAdUnitId is not 16 lowercase hexadecimal digits"},
        {[](AdsSettings& s) { s.rewardedAdUnitId += "0"; }, "rewardedAdUnitId is not 16 lowercase hexadecimal digits"},
        {[](AdsSettings& s) { s.bannerAdUnitId = "0123456789abcdeg"; },
         "bannerAdUnitId is not 16 lowercase hexadecimal digits"},
    };
    EXPECT_TRUE(WellFormed().Problems().empty());
    for (const Case& c : cases) {
        AdsSettings settings = WellFormed();
        c.spoil(settings);
        auto problems = settings.Problems();
        // Exactly one problem, so spoiling one value does not make the check complain about the
        // rest.
        ASSERT_EQ(problems.size(), 1u) << c.problem;
        // rfind with position 0 can match only at the start, so this asks whether the problem
        // begins with the text. Some cases give just the first part of it.
        EXPECT_EQ(problems[0].rfind(c.problem, 0), 0u) << problems[0];
        for (const std::string& value :
             {settings.sdkKey, settings.interstitialAdUnitId, settings.rewardedAdUnitId, settings.bannerAdUnitId})
            if (!value.empty()) {
                // The cleared key is left out, because find locates an empty string in any text
                // and the check would fail without a value having been quoted.
                EXPECT_EQ(problems[0].find(value), std::string::npos) << problems[0];
            }
    }
}

class AdsSettingsAssetTest : public ::testing::Test {
protected:
    // Adds the type entry, without which the loader turns the file away before it looks at the
    // fields.
    void Write(const std::string& fields) { WriteText(R"({"type": "services::ads::AdsSettings", )" + fields + "}"); }
    void WriteText(const std::string& text) {
        std::filesystem::create_directories(_content.Path() / "settings");
        std::ofstream(File()) << text;
    }
    std::filesystem::path File() const { return _content.Path() / "settings" / "AdsSettings.json"; }
    // Declared before _root, which is set from its path; the folder therefore also outlives the
    // content root.
    testsupport::TempDirectory _content;
    testsupport::ScopedContentRoot _root{_content.Path()};
};

TEST_F(AdsSettingsAssetTest, AWellFormedAssetLoads) {
    // The same id stands in all three places: the ids are checked for their form, not for being
    // different.
    Write(R"("sdkKey": ")" + SDK_KEY + R"(", "interstitialAdUnitId": ")" + UNIT + R"(", "rewardedAdUnitId": ")" + UNIT +
          R"(", "bannerAdUnitId": ")" + UNIT + R"(")");
    std::vector<std::string> errors;
    auto settings = AdsSettings::LoadChecked(errors);
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(settings->sdkKey, SDK_KEY);
}

TEST_F(AdsSettingsAssetTest, AMissingOrMalformedAssetGivesNothingAndSaysWhy) {
    std::vector<std::string> errors;
    EXPECT_EQ(AdsSettings::LoadChecked(errors), nullptr);
    EXPECT_EQ(errors, std::vector<std::string>{"settings/AdsSettings.json is missing"});

    Write(R"("sdkKey": "abc", "interstitialAdUnitId": ")" + UNIT + R"(", "rewardedAdUnitId": ")" + UNIT +
          R"(", "bannerAdUnitId": ")" + UNIT + R"(")");
    // The first load found no file, and without clearing the cache that result could be given
    // again. The errors are emptied as well, so that the single entry counted below belongs to the
    // second load.
    engine::Resources::ClearCache();
    errors.clear();
    EXPECT_EQ(AdsSettings::LoadChecked(errors), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("settings/AdsSettings.json: sdkKey is not 86", 0), 0u) << errors[0];
}

// A file that is there but cannot be read is no missing file: the reason names it, where in it and what is wrong.
TEST_F(AdsSettingsAssetTest, ABrokenAssetGivesNothingAndSaysWhatIsWrongWithIt) {
    struct Case {
        const char* name;
        std::string text;
        const char* error;  // after the file's path
    };
    // Each reason starts with line and column. In the first text the closing brace, where a value
    // was due, is character 50, hence 1:50. A type of another record is marked at 1:2, where its
    // key begins, and a missing one at 1:1, the start of the object.
    const Case cases[] = {
        {"malformed JSON", R"({"type": "services::ads::AdsSettings", "sdkKey": })",
         ":1:50: malformed JSON: syntax error while parsing value - unexpected '}'; expected '[', '{', or a literal"},
        {"not an object", R"(["services::ads::AdsSettings"])",
         ":1:1: a settings asset must be a JSON object, got array"},
        {"another record's file", R"({"type": "core::GameSettings"})",
         ":1:2: type: expected a settings asset of type services::ads::AdsSettings, found string"},
        {"no type", R"({"sdkKey": "abc"})",
         ":1:1: type: expected a settings asset of type services::ads::AdsSettings, found no \"type\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(c.text);
        engine::Resources::ClearCache();
        std::vector<std::string> errors;
        EXPECT_EQ(AdsSettings::LoadChecked(errors), nullptr);
        // The full path stands in front here, unlike the short "settings/AdsSettings.json" given
        // for a missing file, and comparing the whole list shows that there is one reason and no
        // more.
        EXPECT_EQ(errors, std::vector<std::string>{File().string() + c.error});
    }
}

}  // namespace
}  // namespace services::ads
