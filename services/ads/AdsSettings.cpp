/*
 * Loads the ads account values and accepts them only as a whole. LoadChecked fetches the asset,
 * runs Problems over it and returns a pointer or null, so a caller with a non-null result needs no
 * format checks of its own.
 */
#include "services/ads/AdsSettings.h"

#include "engine/resources/Resources.h"
#include "engine/resources/TypeRegistry.h"
#include "utils/TextForm.h"

namespace services::ads {

std::vector<std::string> AdsSettings::Problems() const {
    using utils::TextForm;
    std::vector<std::string> problems;
    // `auto` copies each element, because the elements of a braced list are const and the move
    // below needs one it may empty.
    for (auto problem : {TextForm::URL_SAFE_BASE64_86.Problem("sdkKey", sdkKey),
                         TextForm::LOWERCASE_HEX_16.Problem("interstitialAdUnitId", interstitialAdUnitId),
                         TextForm::LOWERCASE_HEX_16.Problem("rewardedAdUnitId", rewardedAdUnitId),
                         TextForm::LOWERCASE_HEX_16.Problem("bannerAdUnitId", bannerAdUnitId)})
        if (problem) problems.push_back(std::move(*problem));
    return problems;
}

std::shared_ptr<const AdsSettings> AdsSettings::LoadChecked(std::vector<std::string>& errors) {
    const std::string file = std::string(RESOURCE_PATH) + ".json";
    auto settings = engine::Resources::Load<AdsSettings>(RESOURCE_PATH);
    if (!settings) {
        // A file that is there but cannot be read is told by what is wrong with it, in the loader's words,
        // which quote no value of an asset holding keys.
        const auto* failure = engine::Resources::FindFailure(engine::TypeId::Of<AdsSettings>(), RESOURCE_PATH);
        errors.push_back(failure ? failure->reasons.front() : file + " is missing");
        return nullptr;
    }
    auto problems = settings->Problems();
    // Lines are added to whatever `errors` already holds. With a malformed sdkKey and a malformed
    // bannerAdUnitId it gains two lines, in that order, and the result is null.
    for (const auto& problem : problems) errors.push_back(file + ": " + problem);
    return problems.empty() ? settings : nullptr;
}

}  // namespace services::ads

FABULA_RECORD(services::ads::AdsSettings, {
    field("sdkKey", &services::ads::AdsSettings::sdkKey).Secret();
    field("interstitialAdUnitId", &services::ads::AdsSettings::interstitialAdUnitId).Secret();
    field("rewardedAdUnitId", &services::ads::AdsSettings::rewardedAdUnitId).Secret();
    field("bannerAdUnitId", &services::ads::AdsSettings::bannerAdUnitId).Secret();
});
