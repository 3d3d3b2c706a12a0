#pragma once
// The settings files that hold account values (the ad SDK key and unit ids,
// the attribution dev key and app id), broken in the ways a hand or a merge
// breaks them, for the tests that check that no piece of such a value ever
// reaches a message: the game's log and the validator's report name the
// file, the line and column and the field, and the kind of a wrong value.
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

inline const std::string SDK_KEY =
    "Zq8Lm2Vx6Rt0Yp4Wn7Ks1Hd5Gf9Jc3Bv8Nu2Xe6Ti0Oa4Pl7Qr1Sm5Kw9Yd3Fh8Lz2Mc6Vb0Ng4Tj7Ux1Re5Wo";
inline const std::string UNIT_ID = "5f0c3e9a7b21d468";
inline const std::string DEV_KEY = "Qw7Er9Ty1Ui3Op5As7Df9G";
inline const std::string APP_ID = "4817263950";

struct BrokenAccountSettings {
    const char* name;
    const char* file;  // under settings/
    std::string text;
    const char* message;  // what the error about the file says after its name
    // What the validator's error says instead, where it differs: without a "type" it cannot tell which record
    // the game expects in the file.
    const char* validatorMessage = nullptr;
};

// An ads settings file whose "sdkKey" member reads `member` (key and value).
inline std::string AdsSettingsWith(const std::string& member) {
    return "{\n  \"type\": \"services::ads::AdsSettings\",\n  " + member + ",\n  \"interstitialAdUnitId\": \"" +
           UNIT_ID + "\",\n  \"rewardedAdUnitId\": \"" + UNIT_ID + "\",\n  \"bannerAdUnitId\": \"" + UNIT_ID +
           "\"\n}\n";
}

// An analytics settings file whose "attributionAppId" member reads `member`.
inline std::string AnalyticsSettingsWith(const std::string& member) {
    return "{\n  \"type\": \"services::analytics::AnalyticsSettings\",\n  \"attributionDevKey\": \"" + DEV_KEY +
           "\",\n  " + member + ",\n  \"connectivityCheckUrl\": \"http://127.0.0.1:9/\"\n}\n";
}

inline std::vector<BrokenAccountSettings> BrokenAccountSettingsFiles() {
    const std::string key = "\"" + SDK_KEY + "\"";
    return {
        {"a stray word after the key", "AdsSettings.json", AdsSettingsWith("\"sdkKey\": " + key + " x"),
         ":3:102: malformed JSON: syntax error while parsing object - invalid literal; expected '}'"},
        {"a bad escape in the key", "AdsSettings.json", AdsSettingsWith("\"sdkKey\": \"" + SDK_KEY + "\\q\""),
         ":3:101: malformed JSON: syntax error while parsing value - invalid string: forbidden character after "
         "backslash"},
        {"the key's closing quote lost", "AdsSettings.json", AdsSettingsWith("\"sdkKey\": \"" + SDK_KEY),
         ":3:101: malformed JSON: syntax error while parsing value - invalid string: control character U+000A"},
        {"no colon before the key", "AdsSettings.json", AdsSettingsWith("\"sdkKey\" " + key),
         ":3:99: malformed JSON: syntax error while parsing object separator - unexpected string literal; "
         "expected ':'"},
        {"the key in an array", "AdsSettings.json", AdsSettingsWith("\"sdkKey\": [" + key + "]"),
         ":3:3: services::ads::AdsSettings.sdkKey: expected a string, got array"},
        {"the key in an object", "AdsSettings.json", AdsSettingsWith("\"sdkKey\": {\"value\": " + key + "}"),
         ":3:3: services::ads::AdsSettings.sdkKey: expected a string, got object"},
        {"the whole file an array of the key", "AdsSettings.json", "[" + key + "]",
         ":1:1: a settings asset must be a JSON object, got array"},
        {"the key as the type", "AdsSettings.json", "{\"type\": [" + key + "]}",
         ":1:2: type: expected a settings asset of type services::ads::AdsSettings, found array",
         ":1:2: type: a settings asset names its record type in a string \"type\", found array"},
        {"the app id as a number", "AnalyticsSettings.json", AnalyticsSettingsWith("\"attributionAppId\": " + APP_ID),
         ":4:3: services::analytics::AnalyticsSettings.attributionAppId: expected a string, got number"},
        {"the app id as a number out of range", "AnalyticsSettings.json",
         AnalyticsSettingsWith("\"attributionAppId\": " + APP_ID + "e400"), ":4:23: number out of range: 4e409"},
        {"the app id as a number with a stray letter", "AnalyticsSettings.json",
         AnalyticsSettingsWith("\"attributionAppId\": " + APP_ID + "x"),
         ":4:33: malformed JSON: syntax error while parsing object - invalid literal; expected '}'"},
    };
}

// Whether `text` shows eight characters in a row of an account value.
inline bool ShowsAccountValue(std::string_view text) {
    for (const std::string& value : {SDK_KEY, UNIT_ID, DEV_KEY, APP_ID})
        for (size_t at = 0; at + 8 <= value.size(); ++at)
            if (text.find(std::string_view(value).substr(at, 8)) != std::string_view::npos) return true;
    return false;
}

}  // namespace testsupport
