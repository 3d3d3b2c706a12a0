#pragma once
// The gameplay record: the level catalogue, the start-up loader, the coin
// economy, the timings of the lose dialog, the level shroud and the answer
// buttons, the advertising pacing, vibration, the contact e-mail and the two
// legal pages, and the bubble templates with their show and hide animations.
// Nothing writes to it at run time.
//
// Level numbering: the level index is the 0-based position in `levels`
// (progress and analytics count with it), the level number is the value
// there (templates and completion flags use it), and the level name is
// "Level" followed by the number padded to four digits (Level0012).
//
// Settings asset: { "type": "core::GameSettings", "loader": "ui/GameLoader", "levels": [1, 2], ... }
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/AnimationCurveSettings.h"
#include "core/BubbleType.h"
#include "core/ISettings.h"
#include "engine/resources/Template.h"

namespace core {

class GameSettings : public SettingsAsset, public ISettings {
public:
    // Level templates live at this resource path followed by the level name.
    static constexpr const char* LEVELS_PATH = "Levels/";
    // The level list's picture of each level's scene, made by the asset pipeline, likewise.
    static constexpr const char* THUMBNAILS_PATH = "images/thumbnails/";

    // levels[levelIndex]; the last entry for an index at or past the end (0 for an empty catalogue).
    int32_t GetLevelNumber(int32_t levelIndex) const;
    // The catalogue's last index: its length - 1.
    int32_t GetLevelsMaxIndex() const;
    // "Level" and the number in decimal, zero-padded to at least four digits.
    static std::string GetLevelName(int32_t levelNumber);
    std::string GetLevelNameByIndex(int32_t levelIndex) const;
    // The resource path of the template of a level number: "Levels/Level0007".
    static std::string GetLevelPath(int32_t levelNumber);
    // The resource path of the picture of a level number's scene: "images/thumbnails/Level0007".
    static std::string GetLevelThumbnailPath(int32_t levelNumber);
    // The template of the level at that index; the template of level number 0
    // when it has none (null when that is missing too).
    std::shared_ptr<engine::Template> GetLevelPrefabByIndex(int32_t levelIndex) const;
    // The per-type bubble animations; std::out_of_range naming "bubbleDataBubbleType" for another value.
    const AnimationCurveSettings& GetBubbleScaleAnimationSettings(BubbleType bubbleDataBubbleType) const;
    const AnimationCurveSettings& GetBubbleAlphaAnimationSettings(BubbleType bubbleDataBubbleType) const;
    // The template of the bubble type (null when unset); null for another value.
    std::shared_ptr<engine::Template> GetBubblePrefab(BubbleType bubbleType) const;

    bool development = false;
    std::shared_ptr<engine::Template> loader;  // carries a GameLoader at its root
    std::vector<int32_t> levels;               // level numbers in playing order
    int32_t deltaSwipeForWindows = 20;         // pixels of horizontal swipe that close the settings dialog
    int32_t swipeWindowSpeed = 5000;
    std::vector<std::string> printFontCharacterSet;
    int64_t vibrationDuration = 100;  // milliseconds
    int32_t vibrationAmplitude = 1;
    std::string emailAddress;  // trimmed before use
    std::string emailSubject;
    std::string emailBody;
    std::string privacyUrl;
    std::string agreementUrl;
    std::vector<std::string> availableLanguages;
    float addInterstitialDelayAfterReward = 15;  // seconds
    float interstitialDelay = 30;                // seconds between interstitials
    float firstInterstitialDelay = 120;          // seconds of running time before level starts stop counting
    int32_t levelCountAdDelay = 3;
    int32_t levelsRunCountDelay = 3;
    int32_t levelCountBannerAdDelay = 1;  // the banner shows from this level index on
    int32_t coinsWinLevel = 50;
    int32_t coinsLoseRestartLevel = 200;
    int32_t coinsRewardMulti = 4;
    int32_t showRateUsAfterLevel = 3;  // positive
    float looseAdsTime = 10;           // seconds
    float looseNoAdsTime = 3;          // seconds
    float buttonsFadeDuration = 0.33f;
    float levelShroudFadeDuration = 0.33f;
    float levelShroudFadeDelay = 0.33f;
    std::shared_ptr<engine::Template> speechBubblePrefab;
    std::shared_ptr<engine::Template> thoughtsBubblePrefab;
    std::shared_ptr<engine::Template> actionBubblePrefab;
    AnimationCurveSettings speechScaleBubbleAnimation;
    AnimationCurveSettings speechAlphaBubbleAnimation;
    AnimationCurveSettings thoughtsScaleBubbleAnimation;
    AnimationCurveSettings thoughtsAlphaBubbleAnimation;
    AnimationCurveSettings actionScaleBubbleAnimation;
    AnimationCurveSettings actionAlphaBubbleAnimation;
    float answersOriginalScale = 0.9f;
    float answerScale = 1.1f;
    float answerScaleDuration = 0.33f;  // seconds
};

}  // namespace core
