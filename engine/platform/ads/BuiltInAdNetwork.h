#pragma once
// The desktop's ad mediation: an ad network of its own that serves house ads,
// drawn by BuiltInAdViews. Its behaviour comes from BuiltInAdNetworkSettings
// (read from SETTINGS_PATH when the content has it):
//
// - Initialisation completes on the next frame. A load before it fails.
// - A load (or a banner's creation) ends loadLatency seconds later: it fails
//   with the load-failure rate, else finds no ad with 1 - fill rate, else the
//   ad is ready. A load of a placement already loading or ready does nothing.
// - Showing a ready ad uses it up. It fails to display with the display-failure
//   rate (or when it was not ready, or another ad is on screen); otherwise the
//   card appears and "displayed" is reported.
// - Interstitial: the close button appears interstitialCloseDelay seconds later.
//   Rewarded video: a countdown of rewardedDuration seconds, then the reward;
//   its close button is there from the start, and closing it early pays nothing.
//   Closing reports "hidden"; tapping the card (or the banner) reports "clicked".
// - The banner shows once it is both loaded and shown, at the bottom centre
//   of the safe area.
// - The words on the card and the banner come from the text source the game
//   sets (AdMediation::SetTextSource); the countdowns' texts carry "{0}" for
//   the seconds.
//
// Every random draw comes from one generator seeded by the settings (or, when
// they say 0, by the run's seed "adNetwork", see RunSeeds), in the order of
// the calls, so a seed and the same calls give the same events. Time
// is the engine's unscaled time, so pausing the game does not stop an ad.
// The ids of placements are never written to the log.
#include <map>
#include <optional>
#include <random>
#include <string>

#include "engine/platform/ads/AdMediation.h"
#include "engine/platform/ads/BuiltInAdNetworkSettings.h"
#include "engine/platform/ads/BuiltInAdViews.h"

namespace engine {

class BuiltInAdNetwork final : public AdMediation {
public:
    static constexpr const char* SETTINGS_PATH = "settings/AdNetwork";
    static constexpr const char* SEED_NAME = "adNetwork";

    // Reads SETTINGS_PATH when the content has it, else uses the defaults.
    BuiltInAdNetwork();

    // Forced over the settings of every network configured from now on, so
    // also of one made before the content is read; None lets them be.
    static void ForceFault(AdFault fault);

    // Out-of-range values are reported (naming `source`) and replaced by the
    // defaults; then a forced fault overrides its rate.
    void Configure(const BuiltInAdNetworkSettings& settings, const std::string& source = "settings");
    const BuiltInAdNetworkSettings& Settings() const { return _settings; }
    unsigned Seed() const { return _seed; }

    void SetSdkKey(const std::string& sdkKey) override { _hasSdkKey = !sdkKey.empty(); }
    void InitializeSdk() override;
    bool IsInitialized() const { return _initialized; }

    void LoadInterstitial(const std::string& adUnitId) override { Load(AdFormat::Interstitial, adUnitId); }
    bool IsInterstitialReady(const std::string& adUnitId) const override { return IsReady(adUnitId); }
    void ShowInterstitial(const std::string& adUnitId) override { Show(AdFormat::Interstitial, adUnitId); }

    void LoadRewardedAd(const std::string& adUnitId) override { Load(AdFormat::Rewarded, adUnitId); }
    bool IsRewardedAdReady(const std::string& adUnitId) const override { return IsReady(adUnitId); }
    void ShowRewardedAd(const std::string& adUnitId) override { Show(AdFormat::Rewarded, adUnitId); }

    void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner(const std::string& adUnitId) override;

    // What a player sees.
    bool IsShowingAd() const { return _showing.has_value(); }
    // The whole seconds the card's countdown shows: until the interstitial's
    // close button, until the rewarded video's reward; 0 once it is over.
    int CountdownSeconds() const { return _showing && _captionSeconds > 0 ? _captionSeconds : 0; }
    const BuiltInAdViews& Views() const { return _views; }
    // Closes the ad on screen as its close button would (nothing when the button is not shown).
    void Close();

protected:
    void BeforeDelivery() override;

private:
    enum class SlotState { Idle, Loading, Ready };
    struct Slot {
        AdFormat format = AdFormat::Interstitial;
        SlotState state = SlotState::Idle;
        double loadEndsAt = 0;
        bool bannerShown = false;
    };
    struct Showing {
        std::string adUnitId;
        AdFormat format = AdFormat::Interstitial;
        double closableAt = 0;  // interstitial
        double rewardAt = 0;    // rewarded
        bool rewarded = false;
    };

    void Load(AdFormat format, const std::string& adUnitId);
    bool IsReady(const std::string& adUnitId) const;
    void Show(AdFormat format, const std::string& adUnitId);
    void FinishLoad(const std::string& adUnitId, Slot& slot);
    void UpdateShowing();
    void UpdateBanner(const std::string& adUnitId, const Slot& slot);
    void CardClicked();
    void BannerClicked();
    float Draw();

    BuiltInAdNetworkSettings _settings;
    unsigned _seed = 0;
    std::mt19937 _random;
    std::map<std::string, Slot> _slots;
    std::optional<Showing> _showing;
    int _captionSeconds = -1;  // the whole seconds the caption shows
    std::string _bannerOnScreen;
    BuiltInAdViews _views;
    double _now = 0;
    bool _hasSdkKey = false;
    bool _initializing = false;
    bool _initialized = false;
};

}  // namespace engine
