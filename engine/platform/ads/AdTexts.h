#pragma once
// What an ad network that draws its own views says on them. The engine has no
// words of its own: the game hands a source over (AdMediation::SetTextSource)
// that answers each text in the player's language from its text tables, asked
// whenever a view is built or a countdown changes, so a language switch shows
// from the next ad on. A phone's ad SDK draws its own views and asks nothing.
#include <cstdint>
#include <functional>
#include <string>

namespace engine {

enum class AdText : int32_t {
    Label,                // the corner label that marks the card as an ad
    Headline,             // the house ad's headline, shown when the content has no word mark
    InterstitialTagline,  // the house ad's line on an interstitial
    RewardedTagline,      // the line on a rewarded video: watch it to its end
    CloseCountdown,       // "{0}" seconds until the interstitial can be closed
    RewardCountdown,      // "{0}" seconds until the rewarded video pays
    RewardEarned,         // the rewarded video has paid and may be closed
    BannerTag,            // the banner's short mark as an ad
    BannerLine,           // the banner's house ad
};

// Every AdText, in order (for a caller that must give them all).
inline constexpr AdText ALL_AD_TEXTS[] = {AdText::Label,           AdText::Headline,       AdText::InterstitialTagline,
                                          AdText::RewardedTagline, AdText::CloseCountdown, AdText::RewardCountdown,
                                          AdText::RewardEarned,    AdText::BannerTag,      AdText::BannerLine};

// "Label", "RewardCountdown" ...: the text's name in messages.
inline const char* AdTextName(AdText text) {
    switch (text) {
        case AdText::Label:
            return "Label";
        case AdText::Headline:
            return "Headline";
        case AdText::InterstitialTagline:
            return "InterstitialTagline";
        case AdText::RewardedTagline:
            return "RewardedTagline";
        case AdText::CloseCountdown:
            return "CloseCountdown";
        case AdText::RewardCountdown:
            return "RewardCountdown";
        case AdText::RewardEarned:
            return "RewardEarned";
        case AdText::BannerTag:
            return "BannerTag";
        case AdText::BannerLine:
            return "BannerLine";
    }
    return "?";
}

// The words for a text; "" where the source has none.
using AdTextSource = std::function<std::string(AdText)>;

}  // namespace engine
