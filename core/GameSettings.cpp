/*
 * Turns a position in the level catalogue into something loadable and picks the bubble assets for
 * a bubble type. The level lookups form a chain: an index is clamped to a number, the number
 * becomes a name, the name is appended to a resource prefix, and the path is loaded as a template.
 * The bubble lookups are plain switches that differ in how they treat a value outside the
 * enumerators: the animation getters throw, the prefab getter returns null. The macros at the end
 * tie the record to its asset data and register its class.
 */
#include "core/GameSettings.h"

#include <stdexcept>

#include "core/SettingsCatalogue.h"
#include "engine/base/Format.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TypeRegistry.h"

namespace core {

namespace {
// Shared by both animation getters, so the parameter name in the text has to match theirs. Being
// [[noreturn]], it lets them end without returning a reference. The value is cast to an integer
// for the message: a BubbleType holding 99 ends it with "actual value 99)".
[[noreturn]] void ThrowBubbleTypeOutOfRange(BubbleType type) {
    throw std::out_of_range(
        engine::Format("Specified argument was out of the range of valid values. (Parameter 'bubbleDataBubbleType', "
                       "actual value {0})",
                       static_cast<int32_t>(type)));
}
}  // namespace

int32_t GameSettings::GetLevelNumber(int32_t levelIndex) const {
    // Must come first, since back() on an empty vector is undefined.
    if (levels.empty()) return 0;
    // Negative indexes are raised to 0 before the cast to size_t below; cast directly, -1 would
    // become a huge value and select the last level instead of the first. With levels {1, 2, 5},
    // index -3 gives 1, index 1 gives 2 and index 7 gives 5.
    if (levelIndex < 0) levelIndex = 0;
    if (static_cast<size_t>(levelIndex) >= levels.size()) return levels.back();
    return levels[static_cast<size_t>(levelIndex)];
}

int32_t GameSettings::GetLevelsMaxIndex() const {
    // The size is cast before the subtraction, so an empty catalogue gives -1 rather than a
    // wrapped unsigned value.
    return static_cast<int32_t>(levels.size()) - 1;
}

std::string GameSettings::GetLevelName(int32_t levelNumber) {
    // Four digits is a minimum, not a limit: 7 gives "Level0007" and 12345 gives "Level12345".
    return engine::Format("Level{0:0000}", levelNumber);
}

// Inherits the clamping of GetLevelNumber, so an index past the end yields the last level's name,
// and getting a name back does not prove that the index exists.
std::string GameSettings::GetLevelNameByIndex(int32_t levelIndex) const {
    return GetLevelName(GetLevelNumber(levelIndex));
}

std::string GameSettings::GetLevelPath(int32_t levelNumber) {
    return LEVELS_PATH + GetLevelName(levelNumber);
}

std::string GameSettings::GetLevelThumbnailPath(int32_t levelNumber) {
    return THUMBNAILS_PATH + GetLevelName(levelNumber);
}

std::shared_ptr<engine::Template> GameSettings::GetLevelPrefabByIndex(int32_t levelIndex) const {
    // The fallback below depends on a failed load, not on a bad index: an index past the end has
    // already been clamped to the last level. With an empty catalogue the number is 0, so both
    // loads ask for "Levels/Level0000".
    if (auto level = engine::Resources::Load<engine::Template>(GetLevelPath(GetLevelNumber(levelIndex)))) return level;
    return engine::Resources::Load<engine::Template>(GetLevelPath(0));
}

// Returns a reference into this record, so it must not outlive the record.
const AnimationCurveSettings& GameSettings::GetBubbleScaleAnimationSettings(BubbleType bubbleDataBubbleType) const {
    switch (bubbleDataBubbleType) {
        case BubbleType::Speech:
            return speechScaleBubbleAnimation;
        case BubbleType::Thoughts:
            return thoughtsScaleBubbleAnimation;
        case BubbleType::Action:
            return actionScaleBubbleAnimation;
    }
    // Reached only by a value that matches no enumerator, such as one cast from an integer. An
    // enumerator added to BubbleType without a case here ends up throwing too.
    ThrowBubbleTypeOutOfRange(bubbleDataBubbleType);
}

const AnimationCurveSettings& GameSettings::GetBubbleAlphaAnimationSettings(BubbleType bubbleDataBubbleType) const {
    switch (bubbleDataBubbleType) {
        case BubbleType::Speech:
            return speechAlphaBubbleAnimation;
        case BubbleType::Thoughts:
            return thoughtsAlphaBubbleAnimation;
        case BubbleType::Action:
            return actionAlphaBubbleAnimation;
    }
    ThrowBubbleTypeOutOfRange(bubbleDataBubbleType);
}

std::shared_ptr<engine::Template> GameSettings::GetBubblePrefab(BubbleType bubbleType) const {
    switch (bubbleType) {
        case BubbleType::Speech:
            return speechBubblePrefab;
        case BubbleType::Thoughts:
            return thoughtsBubblePrefab;
        case BubbleType::Action:
            return actionBubblePrefab;
    }
    // Unlike the animation getters, an unknown type is not an error here, so callers have to test
    // for null, which an unset prefab gives as well.
    return nullptr;
}

}  // namespace core

// Each string is the key used in the asset data and is independent of the member's name: renaming
// a member leaves existing assets readable, while changing a string cuts them off from it. A new
// setting needs its own entry here as well as its member.
FABULA_RECORD(core::GameSettings, {
    field("development", &core::GameSettings::development);
    field("loader", &core::GameSettings::loader);
    field("levels", &core::GameSettings::levels);
    field("deltaSwipeForWindows", &core::GameSettings::deltaSwipeForWindows);
    field("swipeWindowSpeed", &core::GameSettings::swipeWindowSpeed);
    field("printFontCharacterSet", &core::GameSettings::printFontCharacterSet);
    field("vibrationDuration", &core::GameSettings::vibrationDuration);
    field("vibrationAmplitude", &core::GameSettings::vibrationAmplitude);
    field("emailAddress", &core::GameSettings::emailAddress);
    field("emailSubject", &core::GameSettings::emailSubject);
    field("emailBody", &core::GameSettings::emailBody);
    field("privacyUrl", &core::GameSettings::privacyUrl);
    field("agreementUrl", &core::GameSettings::agreementUrl);
    field("availableLanguages", &core::GameSettings::availableLanguages);
    field("addInterstitialDelayAfterReward", &core::GameSettings::addInterstitialDelayAfterReward);
    field("interstitialDelay", &core::GameSettings::interstitialDelay);
    field("firstInterstitialDelay", &core::GameSettings::firstInterstitialDelay);
    field("levelCountAdDelay", &core::GameSettings::levelCountAdDelay);
    field("levelsRunCountDelay", &core::GameSettings::levelsRunCountDelay);
    field("levelCountBannerAdDelay", &core::GameSettings::levelCountBannerAdDelay);
    field("coinsWinLevel", &core::GameSettings::coinsWinLevel);
    field("coinsLoseRestartLevel", &core::GameSettings::coinsLoseRestartLevel);
    field("coinsRewardMulti", &core::GameSettings::coinsRewardMulti);
    field("showRateUsAfterLevel", &core::GameSettings::showRateUsAfterLevel);
    field("looseAdsTime", &core::GameSettings::looseAdsTime);
    field("looseNoAdsTime", &core::GameSettings::looseNoAdsTime);
    field("buttonsFadeDuration", &core::GameSettings::buttonsFadeDuration);
    field("levelShroudFadeDuration", &core::GameSettings::levelShroudFadeDuration);
    field("levelShroudFadeDelay", &core::GameSettings::levelShroudFadeDelay);
    field("speechBubblePrefab", &core::GameSettings::speechBubblePrefab);
    field("thoughtsBubblePrefab", &core::GameSettings::thoughtsBubblePrefab);
    field("actionBubblePrefab", &core::GameSettings::actionBubblePrefab);
    field("speechScaleBubbleAnimation", &core::GameSettings::speechScaleBubbleAnimation);
    field("speechAlphaBubbleAnimation", &core::GameSettings::speechAlphaBubbleAnimation);
    field("thoughtsScaleBubbleAnimation", &core::GameSettings::thoughtsScaleBubbleAnimation);
    field("thoughtsAlphaBubbleAnimation", &core::GameSettings::thoughtsAlphaBubbleAnimation);
    field("actionScaleBubbleAnimation", &core::GameSettings::actionScaleBubbleAnimation);
    field("actionAlphaBubbleAnimation", &core::GameSettings::actionAlphaBubbleAnimation);
    field("answersOriginalScale", &core::GameSettings::answersOriginalScale);
    field("answerScale", &core::GameSettings::answerScale);
    field("answerScaleDuration", &core::GameSettings::answerScaleDuration);
});
// Defines a file-local constant whose constructor registers a loader under the class's full name
// during static initialisation, so the class can be found by name without any explicit call.
FABULA_SETTINGS_ASSET(core::GameSettings);
FABULA_ACTIVE_SETTINGS(core::GameSettings, 2);
